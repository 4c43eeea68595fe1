#include <kestrane/engine/resource/detail/CubeMap.h>

#include <kestrane/core/utils/Text.h>
#include <kestrane/engine/resource/detail/Files.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string_view>

namespace kestrane::engine::resource::detail {

namespace fs = boost::filesystem;
using core::utils::lowerCased;

namespace {

constexpr unsigned faceCount = ResourceTexture::cubeFaceCount;

// Existing sets of files rely on "posx_" being the negative X face, and "negx_" the positive.
constexpr std::array<std::string_view, faceCount> facePrefixes{"negy_", "posy_", "posz_",
                                                               "negz_", "posx_", "negx_"};

/// Where a face lies in the cross. Rows count from the bottom.
struct Cell {
    unsigned column;
    unsigned row;
    bool halfTurned;
};

constexpr int crossColumns = 3;
constexpr int crossRows = 4;
constexpr std::array<Cell, faceCount> crossCells{
    {{1, 1, false}, {1, 3, false}, {1, 0, false}, {1, 2, true}, {0, 2, true}, {2, 2, true}}};

/// The file of that name or else, of those that differ from it only in case, the first by name.
fs::path findInAnyCase(const fs::path& folder, const std::string& name) {
    if (fileExists(folder / name))
        return folder / name;

    const std::string wanted = lowerCased(name);
    std::vector<std::string> found;
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        if (lowerCased(candidate) == wanted)
            found.push_back(std::move(candidate));
    }
    return folder / (found.empty() ? name : *std::min_element(found.begin(), found.end()));
}

boost::shared_ptr<ResourceTexture> makeCube(int width, int height) {
    const auto cube = boost::make_shared<ResourceTexture>(fs::path(), "cube");
    cube->width = width;
    cube->height = height;
    cube->faceCount = faceCount;
    return cube;
}

} // namespace

std::vector<fs::path> cubeFaceFiles(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string lowerName = lowerCased(name);
    for (const std::string_view prefix : facePrefixes) {
        const std::size_t start = lowerName.find(prefix);
        if (start == std::string::npos)
            continue;
        const std::string ending = name.substr(start + prefix.size());
        std::vector<fs::path> files;
        for (const std::string_view face : facePrefixes)
            files.push_back(findInAnyCase(file.parent_path(), std::string(face) + ending));
        return files;
    }
    return {};
}

boost::shared_ptr<ResourceTexture>
cubeFromFaces(const std::vector<boost::shared_ptr<ResourceTexture>>& images) {
    const auto cube = makeCube(images.front()->width, images.front()->height);
    for (unsigned face = 0; face < faceCount; ++face) {
        ResourceTexture& image = *images.at(face);
        if (image.width != cube->width || image.height != cube->height)
            return {};
        cube->faces[face] = std::move(image.faces[0]);
        cube->flipAndMirror(face);
    }
    return cube;
}

boost::shared_ptr<ResourceTexture> cubeFromCross(ResourceTexture& cross) {
    const unsigned width = cross.width / crossColumns;
    const unsigned height = cross.height / crossRows;
    if (width == 0 || height == 0)
        return {};

    const auto cube = makeCube(width, height);
    for (unsigned face = 0; face < faceCount; ++face) {
        const Cell& cell = crossCells[face];
        cube->faces[face] = ResourceTexture::makeFace(width, height);
        cross.copyPixels(cube, face, cell.column * width, cell.row * height, width, height);
        if (cell.halfTurned)
            cube->flipAndMirror(face);
    }
    return cube;
}

} // namespace kestrane::engine::resource::detail
