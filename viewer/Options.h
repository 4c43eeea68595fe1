#pragma once

#include <kestrane/collada/COLLADAWriter.h>

#include <Eigen/Core>
#include <boost/filesystem/path.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrane::viewer {

enum class Stereo { off, sideBySide, tridelity };

/// What the command line asks for. An empty path stands for an option that was not given.
struct Options {
    using FloatArrayFormat = collada::COLLADAWriter::FloatArrayFormat;

    boost::filesystem::path document;
    Eigen::Vector2i size{1280, 720};
    std::vector<boost::filesystem::path> dataFolders;
    Stereo stereo = Stereo::off;
    boost::filesystem::path screenshot;
    int frames = 0;
    boost::filesystem::path saveAs;
    FloatArrayFormat floatArrays{};
    bool help = false;

    bool drawsWithoutWindow() const { return !screenshot.empty() || frames > 0; }
    bool opensWindow() const { return !drawsWithoutWindow() && saveAs.empty(); }
};

class UsageError : public std::runtime_error {
    using runtime_error::runtime_error;
};

/// Reads the arguments after the program's name. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

extern const char* const optionsHelp;

} // namespace kestrane::viewer
