/*
 * Maps the engine's numeric failure codes to a trap category, a standard English message and a
 * symbolic name. The three functions are plain lookups without state, and StoreException uses the
 * first two when it is constructed. Each takes an int and has a default branch, so a value outside
 * the enumeration still gets an answer.
 */
#include <engine/core/StoreErrors.h>

namespace engine {

// Three codes have a category of their own, which lets a trap on the matching context take them.
// The rest, kErrNone included, are ordinary and go to default or transaction traps.
StoreErrorCategory CategoryOf(int code)
{
    switch (code) {
    case kErrReadFault: return StoreErrorCategory::ReadFault;
    case kErrNotCollection: return StoreErrorCategory::NotCollection;
    case kErrBusy: return StoreErrorCategory::Retryable;
    default: return StoreErrorCategory::Ordinary;
    }
}

// The engine's own English texts; the front end shows them as they are.
const char* StandardMessage(int code)
{
    // The texts are literals, so the pointer stays valid for the whole run and is never null. A
    // new code without a case here compiles silently and gets the general text at the end.
    switch (code) {
    case kErrNone: return "No failure.";
    case kErrInvalidKey: return "No stored value at that key.";
    case kErrNotFound: return "The name is not known to the store.";
    case kErrWrongKind: return "The value is not of the kind the operation needs.";
    case kErrReadFault: return "The address lies outside every stored block.";
    case kErrNotCollection: return "The value is not a collection.";
    case kErrReadOnly: return "The store is open read-only.";
    case kErrBusy: return "The store is busy (locked by another program).";
    case kErrConstraint: return "The change would break the store's rules.";
    case kErrIO: return "disk I/O error";
    case kErrNotAStore: return "The file is not a store file.";
    case kErrArrayType: return "The type is an array type.";
    case kErrCondition: return "The condition cannot be read.";
    case kErrTooLarge: return "The value exceeds the limit.";
    case kErrCodec: return "The picture or sound data cannot be decoded.";
    case kErrInvalidName: return "A name has 1 to 255 bytes and no control characters.";
    case kErrAborted: return "The transaction was aborted.";
    case kErrNoConnection: return "No store is open.";
    case kErrNotFormattable: return "The value designates stored objects.";
    default: return "The store reported a failure.";
    }
}

const char* CodeName(int code)
{
    // Each name is spelled out by hand and has to follow a renamed enumerator. An unlisted number
    // such as 16 gives "kErrUnknown", so the number itself is lost to the caller.
    switch (code) {
    case kErrNone: return "kErrNone";
    case kErrInvalidKey: return "kErrInvalidKey";
    case kErrNotFound: return "kErrNotFound";
    case kErrWrongKind: return "kErrWrongKind";
    case kErrReadFault: return "kErrReadFault";
    case kErrNotCollection: return "kErrNotCollection";
    case kErrReadOnly: return "kErrReadOnly";
    case kErrBusy: return "kErrBusy";
    case kErrConstraint: return "kErrConstraint";
    case kErrIO: return "kErrIO";
    case kErrNotAStore: return "kErrNotAStore";
    case kErrArrayType: return "kErrArrayType";
    case kErrCondition: return "kErrCondition";
    case kErrTooLarge: return "kErrTooLarge";
    case kErrCodec: return "kErrCodec";
    case kErrInvalidName: return "kErrInvalidName";
    case kErrAborted: return "kErrAborted";
    case kErrNoConnection: return "kErrNoConnection";
    case kErrNotFormattable: return "kErrNotFormattable";
    default: return "kErrUnknown";
    }
}

} // namespace engine
