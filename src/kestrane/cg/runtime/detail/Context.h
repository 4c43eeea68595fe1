#pragma once

#include <kestrane/cg/runtime/detail/Effect.h>
#include <kestrane/cg/runtime/detail/Error.h>
#include <kestrane/cg/runtime/detail/PassStack.h>
#include <kestrane/cg/runtime/detail/TypeCodes.h>

namespace kestrane::cg::runtime {

/// Owns effects and shared parameters. The caller owns it, through its handle.
struct Context : Handled<Context, CGcontext> {
    void fail(CGerror error, const std::string& reason) {
        listing = reason;
        setError(error);
    }

    bool knowsStates = false;
    bool managesTextures = false;
    std::string listing;
    Version clock = initialVersion;
    UserTypes userTypes;
    PassStack passes;
    TextureOwnStates textureOwnStates;
    std::list<Parameter> sharedParameters;
    std::list<Effect> effects;
};

} // namespace kestrane::cg::runtime
