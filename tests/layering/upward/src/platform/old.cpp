#include "platform/old.h"
