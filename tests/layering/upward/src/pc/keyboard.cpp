#include "pc/keyboard.h"

#include "terminal/keys.h"
