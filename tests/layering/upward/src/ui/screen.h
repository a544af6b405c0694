#pragma once
#include "forms/browser.h"
