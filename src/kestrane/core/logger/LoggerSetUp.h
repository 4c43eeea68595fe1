#pragma once

#include <kestrane/core/logger/Logger.h>

namespace kestrane::core::logger {

/// How a log file stamps its messages.
enum class Stamp {
    everyMessage, ///< BasicDecorator: each message is a line.
    lineStarts,   ///< BasicRawDecorator: messages bring their own line ends.
};

/// Where a component's messages go.
enum class Output {
    soleFile,       ///< The file. The logger is not additive: a later writer takes its place.
    file,           ///< The file.
    fileAndConsole, ///< The file and standard error, where each message is a line.
};

/// One kind of component log.
struct LogSettings {
    const char* fileName;
    Stamp stamp;
    Output output;
};

/// The logs of the engine's components.
namespace logs {

inline constexpr LogSettings eventManager{"EventManager.log", Stamp::everyMessage,
                                          Output::soleFile};
inline constexpr LogSettings eventNetwork{"EventNetwork.log", Stamp::everyMessage,
                                          Output::soleFile};
inline constexpr LogSettings processManager{"ProcessManager.log", Stamp::everyMessage,
                                            Output::file};
inline constexpr LogSettings fxManager{"FXManager.log", Stamp::everyMessage,
                                       Output::fileAndConsole};
inline constexpr LogSettings renderSceneGraph{"RenderSceneGraph.log", Stamp::lineStarts,
                                              Output::fileAndConsole};
inline constexpr LogSettings rendererScene{"RendererScene.log", Stamp::lineStarts,
                                           Output::soleFile};
inline constexpr LogSettings window{"Window.log", Stamp::lineStarts, Output::soleFile};
inline constexpr LogSettings colladaSupport{"COLLADASupport.log", Stamp::everyMessage,
                                            Output::fileAndConsole};

} // namespace logs

/// Gives a component's logger its writers, as in `setUpLogger(logger_, logs::window)`.
KESTRANE_CORE_API void setUpLogger(Logger& logger, const LogSettings& settings);

} // namespace kestrane::core::logger
