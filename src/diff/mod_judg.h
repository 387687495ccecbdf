// modJUDG lives in the scripting run time, where the module loader shares it; the line-diff library keeps its name.
#pragma once

#include "platform/scripting/mod_judg.h"
