#pragma once
// The asset reader lives in core/ so that every game folder can read its
// authored values; this header keeps the old include working.
#include "core/AssetReader.h"
