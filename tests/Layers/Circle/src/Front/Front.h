// One half of a circle between two folders, for the layer check's own test.
#pragma once

#include "Back/Back.h"
