#include "bios/services.h"

#include <unistd.h>
