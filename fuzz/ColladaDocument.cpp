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
#include <boost/archive/archive_exception.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ios>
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

void expectSame(const std::vector<std::string>& loaded, const std::vector<std::string>& again) {
    for (std::size_t i = 0; i < std::min(loaded.size(), again.size()); ++i)
        if (loaded[i] != again[i] &&
            test::lettersAndDigitsOf(loaded[i]) != test::lettersAndDigitsOf(again[i]))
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
        expectSame(kestrane::test::comparableLinesOf(*scene, true),
                   kestrane::test::comparableLinesOf(*again, true));
    return 0;
}
