#pragma once

// Readable gtest output for Qt strings.

#include "core/calendar/qstringprinter.h"
