#pragma once
#include <string>

#include "bios/dmi.h"
#include "ui/colours.h"
