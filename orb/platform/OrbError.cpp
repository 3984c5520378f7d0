/*
 * Keeps the current error and throws it. Each raise form ends in raise(ErrorRecord), which stores
 * the record before throwing, so handlers find the same error in the exception and in
 * currentError(). recordOfCurrentException goes the other way and turns a caught exception into a
 * record, leaving the current error as it is.
 */
#include "orb/platform/OrbError.h"

#include <new>
#include <stdexcept>

#include "orb/platform/ErrNumbers.h"

namespace zembra::platform {

std::string_view errText(int32_t number) {
    switch (number) {
        case errInvalidCall: return "Invalid procedure call or argument";
        case errOverflow: return "Overflow";
        case errOutOfMemory: return "Out of memory";
        case errSubscript: return "Subscript out of range";
        case errTypeMismatch: return "Type mismatch";
        case errInternal: return "Internal error";
        case errBadFileName: return "Bad file name or number";
        case errFileNotFound: return "File not found";
        case errDeviceIo: return "Device I/O error";
        case errDiskFull: return "Disk full";
        case errPermissionDenied: return "Permission denied";
        case errPathFileAccess: return "Path/File access error";
        case errPathNotFound: return "Path not found";
        case errObjectNotSet: return "Object variable or With block variable not set";
        case errInvalidNull: return "Invalid use of Null";
        case errDuplicateKey: return "This key is already associated with an element of this collection";
        default: return "Application-defined or object-defined error";
    }
}

ErrorRecord& currentError() {
    static ErrorRecord current;
    return current;
}

void clearCurrentError() { currentError() = ErrorRecord{}; }

// The record comes by value, so the current error itself can be passed in to raise it again.
void raise(ErrorRecord record) {
    // Copied here and moved only in the throw; the other order would store emptied strings.
    currentError() = record;
    throw OrbError(std::move(record));
}

void raise(int32_t number, std::string description, std::string source) {
    // The record holds Source before Description, the reverse of the parameters.
    raise(ErrorRecord{number, std::move(source), std::move(description)});
}

void raisePlatform(int32_t number) { raise(number, std::string(errText(number))); }

ErrorRecord recordOfCurrentException() {
    try {
        // Rethrows to sort the exception by type. With none being handled this would end the
        // program through std::terminate.
        throw;
    } catch (const OrbError& e) {
        return e.record();
    } catch (const std::bad_alloc&) {
        return {errOutOfMemory, {}, std::string(errText(errOutOfMemory))};
    } catch (const std::overflow_error&) {
        return {errOverflow, {}, std::string(errText(errOverflow))};
    } catch (const std::out_of_range&) {
        return {errSubscript, {}, std::string(errText(errSubscript))};
    } catch (const std::exception& e) {
        // Must follow the handlers above, whose types all derive from std::exception and would
        // otherwise end up here as internal errors.
        return {errInternal, {}, e.what()};
    } catch (...) {
        return {errInternal, {}, std::string(errText(errInternal))};
    }
}

}  // namespace zembra::platform
