// The host API: the one header a vessel module includes.
#pragma once

#include "hostapi_types.h"
#include "hostapi_vessel.h"
#include "hostapi_oapi.h"
