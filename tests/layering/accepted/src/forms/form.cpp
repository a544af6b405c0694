#include "forms/form.h"

#include "editors/registry.h"  // excepted by the test
#include "ui/screen.h"
