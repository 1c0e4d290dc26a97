#pragma once

// Readable failure messages for Qt strings.
#include "core/calendar/qstringprinter.h"
