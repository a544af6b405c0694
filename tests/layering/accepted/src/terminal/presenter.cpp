#include <curses.h>

#include "pc/machine.h"
