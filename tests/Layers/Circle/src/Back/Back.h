// The other half of the circle: it includes the folder that includes it.
#pragma once

#include "../Front/Front.h"
