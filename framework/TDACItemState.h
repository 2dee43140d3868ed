#pragma once
#include <cstdint>

// The life of one row held as an object.
enum TDACItemState : uint8_t { isUnknown = 0, isBrowse = 1, isEdited = 2, isInserted = 3, isDeleted = 4 };
