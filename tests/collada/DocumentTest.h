#pragma once

#include "SceneText.h"

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/collada/COLLADAWriter.h>
#include <kestrane/scene/Scene.h>
#include <support/TemporaryFolder.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <map>
#include <sstream>

namespace kestrane::test {

using Format = collada::COLLADAWriter::FloatArrayFormat;
using Scene = boost::shared_ptr<scene::SceneManager>;

/// A document with a little of everything.
inline constexpr char workshopFile[] = KESTRANE_SOURCE_DIR "/tests/collada/workshop.dae";

/// A document that has a library for each of its objects, as some exporters write them.
inline constexpr char splitFile[] = KESTRANE_SOURCE_DIR "/tests/collada/split.dae";

/// A document whose ids, sids and names the schema refuses.
inline constexpr char misnamedFile[] = KESTRANE_SOURCE_DIR "/tests/collada/misnamed.dae";

/// A document whose skins and constraint lack parts that the schema demands.
inline constexpr char incompleteFile[] = KESTRANE_SOURCE_DIR "/tests/collada/incomplete.dae";

/// Documents written in the manner of other tools' exporters, each holding what that exporter
/// writes and we read: every `.dae` below this folder is one of the given documents.
inline constexpr char exportedFolder[] = KESTRANE_SOURCE_DIR "/tests/collada/exported";

/// The formats in which a save can write arrays of numbers.
inline constexpr Format everyFormat[] = {Format::Inline, Format::Uncompressed, Format::BestSpeed,
                                         Format::BestCompression};

/// The documents that we read: the sample scene, our own test documents, those of the exported
/// folder and the models of assimp's tests. Sorted within each group.
std::vector<boost::filesystem::path> givenDocuments();

/// Loads and saves documents in a folder of their own, and listens to the console.
class DocumentTest : public testing::Test {
protected:
    DocumentTest();
    ~DocumentTest() override;

    static Scene newScene();

    /// Throws when the reader refuses the document.
    static Scene load(const boost::filesystem::path& file);
    static bool save(const Scene& scene, const boost::filesystem::path& file,
                     Format format = Format::Inline);

    /// The scene saved in this format into a file of the folder, and loaded again. Throws when the
    /// save fails.
    Scene reloaded(const Scene& scene, Format format, const std::string& file = "a.dae");

    /// A document with these libraries, and a visual scene "s" of these nodes.
    static std::string documentOf(const std::string& libraries, const std::string& nodes = "");

    /// A library of one geometry "g", whose `<mesh>` has these children.
    static std::string meshOf(const std::string& children);

    Scene loadText(const std::string& libraries, const std::string& nodes = "");

    /// The scene's document, without the line ends and the indentation between its tags.
    std::string savedText(const Scene& scene, Format format = Format::Inline);

    /// The contents of each file below the folder, by relative name. A folder's are empty.
    std::map<std::string, std::string> files() const;

    /// What was written to the console since the last call.
    std::string takeLog();

    TemporaryFolder folder;

private:
    std::stringbuf log_;
    std::streambuf* console_;
};

/// The stream that comes first in the geometry "g".
scene::Stream& firstStreamOf(const Scene& scene);

/// The lines of linesOf() that begin with one of these words.
std::vector<std::string> linesAbout(const Scene& scene, const std::vector<std::string>& subjects);

} // namespace kestrane::test
