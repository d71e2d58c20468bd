// Everything a COM client includes; in-process servers add platform/com/InprocServer.h.
#pragma once

#include "platform/com/ComApi.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"
