#include "pc/video.h"

#include <ncursesw/curses.h>
