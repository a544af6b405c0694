#include "forms/form.h"

#include "ui/screen.h"
