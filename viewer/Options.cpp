#include "Options.h"

#include <kestrane/core/utils/NumberText.h>

#include <boost/filesystem/operations.hpp>

#include <map>

namespace kestrane::viewer {

namespace fs = boost::filesystem;

const char* const optionsHelp = R"(Usage: kestrane-viewer [SCENE.dae] [options]

Shows a COLLADA document, or else the sample scene.

Options:
  --size WxH               the size of the picture; 1280x720 by default
  --data DIR               one more folder to look for effects and textures in
  --stereo MODE            side-by-side or tridelity
  --screenshot FILE.png    no window: write a picture, once all textures have arrived
  --frames N               no window: draw N frames and print how long things took
  --save FILE.dae          no window: save the scene
  --float-arrays FORMAT    how to save: inline (the default), or in side files that are
                           stored, fast or best compressed
  --help                   this text
)";

namespace {

int positiveNumber(const std::string& text) {
    if (const int number = core::utils::parseInt(text).value_or(0); number > 0)
        return number;
    throw UsageError('"' + text + "\" is not a positive number");
}

Eigen::Vector2i sizeFrom(const std::string& text) {
    const auto cross = text.find('x');
    if (cross == std::string::npos)
        throw UsageError('"' + text + "\" is not a size such as 1280x720");
    return {positiveNumber(text.substr(0, cross)), positiveNumber(text.substr(cross + 1))};
}

fs::path folderFrom(const std::string& text) {
    boost::system::error_code error;
    if (!fs::is_directory(text, error))
        throw UsageError('"' + text + "\" is not a folder");
    return fs::absolute(text);
}

template <typename Value>
Value choose(const std::string& word, const std::map<std::string, Value>& choices) {
    if (const auto choice = choices.find(word); choice != choices.end())
        return choice->second;
    std::string words;
    for (const auto& choice : choices)
        words += (words.empty() ? "" : ", ") + choice.first;
    throw UsageError('"' + word + "\" is not one of " + words);
}

Stereo stereoFrom(const std::string& word) {
    return choose<Stereo>(word,
                          {{"side-by-side", Stereo::sideBySide}, {"tridelity", Stereo::tridelity}});
}

Options::FloatArrayFormat formatFrom(const std::string& word) {
    using Format = Options::FloatArrayFormat;
    return choose<Format>(word, {{"inline", Format::Inline},
                                 {"stored", Format::Uncompressed},
                                 {"fast", Format::BestSpeed},
                                 {"best", Format::BestCompression}});
}

} // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string& argument = *next++;
        const auto value = [&]() -> const std::string& {
            if (next == arguments.end() || next->empty())
                throw UsageError(argument + " needs a value");
            return *next++;
        };

        if (argument == "--help")
            options.help = true;
        else if (argument == "--size")
            options.size = sizeFrom(value());
        else if (argument == "--data")
            options.dataFolders.push_back(folderFrom(value()));
        else if (argument == "--stereo")
            options.stereo = stereoFrom(value());
        else if (argument == "--screenshot")
            options.screenshot = value();
        else if (argument == "--frames")
            options.frames = positiveNumber(value());
        else if (argument == "--save")
            options.saveAs = value();
        else if (argument == "--float-arrays")
            options.floatArrays = formatFrom(value());
        else if (argument.empty() || argument.front() == '-')
            throw UsageError('"' + argument + "\" is not an option");
        else if (options.document.empty())
            options.document = argument;
        else
            throw UsageError("only one document can be shown");
    }
    return options;
}

} // namespace kestrane::viewer
