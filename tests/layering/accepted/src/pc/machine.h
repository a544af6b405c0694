#pragma once
#include "smbios/table.h"
