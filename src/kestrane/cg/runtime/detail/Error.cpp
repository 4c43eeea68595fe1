#include <kestrane/cg/runtime/detail/Error.h>

#include <utility>

namespace kestrane::cg {

namespace {

thread_local CGerror pendingError = CG_NO_ERROR;
thread_local CGerror undescribedError = CG_NO_ERROR;

const char* describe(CGerror error) {
    switch (error) {
    case CG_NO_ERROR:
        break;
    case CG_COMPILER_ERROR:
        return "The effect does not compile.";
    case CG_INVALID_TECHNIQUE_ERROR:
        return "The technique is not valid.";
    case CG_INVALID_HANDLE_ERROR:
        return "The handle is null, or its object has been destroyed.";
    case CG_INVALID_ARGUMENT_ERROR:
        return "An argument is not valid.";
    case CG_WRONG_TYPE_ERROR:
        return "The call does not apply to that type.";
    case CG_OUT_OF_BOUNDS_ERROR:
        return "The index lies outside the array.";
    case CG_NOT_ENOUGH_DATA_ERROR:
        return "The parameter needs more values.";
    case CG_DUPLICATE_NAME_ERROR:
        return "The name is already in use.";
    }
    return "No error.";
}

} // namespace

void runtime::setError(CGerror error) {
    pendingError = undescribedError = error;
}

CGerror cgGetError() {
    return std::exchange(pendingError, CG_NO_ERROR);
}

const char* cgGetLastErrorString(CGerror* error) {
    const CGerror latest = std::exchange(undescribedError, CG_NO_ERROR);
    pendingError = CG_NO_ERROR;
    if (error)
        *error = latest;
    return describe(latest);
}

} // namespace kestrane::cg
