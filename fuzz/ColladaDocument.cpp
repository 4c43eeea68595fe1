// A COLLADA document from outside: it is loaded, its meshes are put into vertex buffers and drawn,
// and it is saved and loaded again, which must give the same scene.

#include <collada/SceneText.h>
#include <support/Quiet.h>
#include <support/TemporaryFolder.h>

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/collada/COLLADAWriter.h>
#include <kestrane/engine/scenegraph/RenderGeometryVBO.h>
#include <kestrane/scene/Scene.h>
#include <offscreen/OffscreenContext.h>

#include <GL/glew.h>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/archive/archive_exception.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrane::fuzz {
namespace {

using Scene = boost::shared_ptr<scene::SceneManager>;
using Format = collada::COLLADAWriter::FloatArrayFormat;

struct Workshop {
    test::TemporaryFolder folder;
    offscreen::OffscreenContext context{8, 8};
};

Workshop& workshop() {
    static Workshop instance;
    return instance;
}

Scene load(const boost::filesystem::path& file) {
    auto scene =
        boost::make_shared<scene::SceneManager>(nullptr, scene::SceneManager::UpdateMode::Manual);
    return collada::COLLADAReader(file.string()).loadScene(scene) ? scene : nullptr;
}

/// A symbol without a material is drawn with the default one, and comes back bound to it. Streams
/// and vertices without an id are given one. What the schema refuses is not saved: a sampler's
/// input without a stream, an animation that holds nothing and a sampler parameter without value.
/// What it demands is added: empty sources, the inputs of a morph that name them, and weights of 1
/// beside joints given alone.
std::vector<std::string> comparable(const scene::SceneManager& scene) {
    static const std::regex unbound(R"( ?\[[^ \[]+ (-|defaultMaterial)\])");
    static const std::regex generated(R"(\bKRIW[0-9]+\b)");
    static const std::regex unsaved(R"(sampler [^ ]+ [^ ]+ -|animation .* \[\] - -|)"
                                    R"(parameter [^ ]+ fx_sampler[^ ]* -|)"
                                    R"(stream - 0 [0-9]+ \[[^ ]* [^ ]*\] \[\] \[\]( ids)?|)"
                                    R"(stream - [0-9]+ 1 \[\[WEIGHT float\]\] \[1( 1)*\] \[\])");
    static const std::regex sharedOffset(R"(\[JOINT ([0-9]+)\] \[WEIGHT \1\])");
    static const std::regex alone(R"(\[(JOINT|WEIGHT) ([0-9]+)\])");
    static const std::regex addedInput(R"( ?\[MORPH_[A-Z]+ -\])");
    std::vector<std::string> lines;
    for (std::string line : test::linesOf(scene)) {
        line = std::regex_replace(line, generated, "-");
        if (boost::starts_with(line, "morph"))
            line = std::regex_replace(line, addedInput, "");
        // A joint or a weight given alone has the other added at its offset.
        if (boost::starts_with(line, "weights")) {
            line = std::regex_replace(line, sharedOffset, "[$1]");
            if (line.find("JOINT") == line.npos || line.find("WEIGHT") == line.npos)
                line = std::regex_replace(line, alone, "[$2]");
        }
        if (boost::starts_with(line, "shows") || boost::starts_with(line, "deforms"))
            lines.push_back(std::regex_replace(line, unbound, ""));
        else if (!boost::starts_with(line, "material defaultMaterial") &&
                 !std::regex_match(line, unsaved))
            lines.push_back(line);
    }
    return lines;
}

/// Whether the target that the reader noted is that of the last channel kept.
bool notesItsLastChannel(const scene::Animation& animation) {
    const auto& channels = animation.getChannelArray();
    if (channels.empty())
        return animation.targetNodeId.empty() && animation.targetPath.empty();
    const std::string& target = channels.back().second;
    const std::size_t slash = target.find('/');
    return animation.targetNodeId == target.substr(0, slash) &&
           animation.targetPath == (slash == target.npos ? target : target.substr(slash + 1));
}

/// The reader notes the target of a channel whose sampler is not there, which a save cannot hold.
bool notesLostTargets(const std::vector<boost::shared_ptr<scene::Animation>>& animations) {
    for (const auto& animation : animations)
        if (!notesItsLastChannel(*animation) || notesLostTargets(animation->getChildAnimations()))
            return true;
    return false;
}

void drawMeshes(const scene::GeometryManager& geometries) {
    for (const std::string& id : geometries.getIDs()) {
        engine::scenegraph::RenderGeometryVBO buffers(geometries.getGeometry(id));
        for (unsigned i = 0; i < buffers.getPrimitiveCount(); ++i)
            buffers.render(static_cast<int>(i), true);
    }
    glFinish();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        fail("Drawing the meshes left the GL error " + std::to_string(error));
}

/// A save gives the ids and names that the schema refuses a "_" for each character that it refuses,
/// and file names a "/" for each "\". Lines that differ so are alike in their letters and digits.
std::string lettersAndDigitsOf(const std::string& line) {
    std::string kept;
    std::copy_if(line.begin(), line.end(), std::back_inserter(kept), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
    return kept;
}

void expectSame(const std::vector<std::string>& loaded, const std::vector<std::string>& again) {
    for (std::size_t i = 0; i < std::min(loaded.size(), again.size()); ++i)
        if (loaded[i] != again[i] && lettersAndDigitsOf(loaded[i]) != lettersAndDigitsOf(again[i]))
            fail("The saved document gives\n  " + again[i] + "\nin place of\n  " + loaded[i]);
    if (loaded.size() != again.size())
        fail("The saved document gives " + std::to_string(again.size()) + " records in place of " +
             std::to_string(loaded.size()));
}

} // namespace
} // namespace kestrane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrane::fuzz;
    quieten();
    const Workshop& place = workshop();

    Scene scene;
    try {
        scene = load(place.folder.write("given.dae", {reinterpret_cast<const char*>(data), size}));
    } catch (const boost::archive::archive_exception&) {
        return 0; // a corrupt side file, which the reader reports so
    } catch (const std::ios_base::failure&) {
        return 0; // a side file that does not decompress
    }
    if (!scene)
        return 0;
    drawMeshes(*scene->getGeometryManager());

    const auto saved = place.folder / "saved.dae";
    try {
        if (!kestrane::collada::COLLADAWriter(saved.string(), Format::Inline).saveScene(scene, 0))
            fail("The loaded scene could not be saved");
    } catch (const std::length_error&) {
        return 0; // nested too deeply to be loaded again
    }
    const Scene again = load(saved);
    if (!again)
        fail("The saved document was refused");
    if (!notesLostTargets(scene->getAnimationsLibrary()))
        expectSame(comparable(*scene), comparable(*again));
    return 0;
}
