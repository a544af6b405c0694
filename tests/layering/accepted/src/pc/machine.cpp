#include "pc/machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include "smbios/table.h"
