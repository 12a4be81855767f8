// Error codes of the engine and their standard messages.
#pragma once

enum StoreErrorCode : int {
    kErrNone = 0,
    kErrInvalidKey = 1,
    kErrNotFound = 2,
    kErrWrongKind = 3,
    kErrReadFault = 4,
    kErrNotCollection = 5,
    kErrReadOnly = 6,
    kErrBusy = 7,
    kErrConstraint = 8,
    kErrIO = 9,
    kErrNotAStore = 10,
    kErrArrayType = 11,
    kErrCondition = 12,
    kErrTooLarge = 13,
    kErrCodec = 14,
    kErrInvalidName = 15,
    kErrAborted = 20,
    kErrNoConnection = 21,
    kErrNotFormattable = 103,
};

// How a failure is designated to a trap.
enum class StoreErrorCategory {
    Ordinary,      // every code not listed below
    ReadFault,     // kErrReadFault
    NotCollection, // kErrNotCollection
    Retryable,     // kErrBusy
};

namespace engine {

StoreErrorCategory CategoryOf(int code);
// The standard English message of a code (used when a failure gives no message of its own).
const char* StandardMessage(int code);
// The name of a code ("kErrBusy"); "kErrUnknown" for other values.
const char* CodeName(int code);

} // namespace engine
