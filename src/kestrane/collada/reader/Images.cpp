#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/io/detail/FileURI.h>

#include <boost/filesystem/operations.hpp>

namespace kestrane::collada {

namespace {

namespace fs = boost::filesystem;

/// The file that an image's URI names: the first of its paths that is there, beside the document
/// or where the path says, or else the likeliest one.
std::string fileOfImage(std::string_view uri, const fs::path& document) {
    const std::vector<std::string> files = io::filesOfURI(uri);
    for (const std::string& file : files) {
        boost::system::error_code error;
        const fs::path path(file);
        if (fs::is_regular_file(path.is_absolute() ? path : document.parent_path() / path, error))
            return file;
    }
    return files.front();
}

} // namespace

SharedList<scene::Image> COLLADAReader::processLibraryImages(domLibrary_images* library) {
    if (!library) {
        logger_.log("[INFO] COLLADA file has no library of images to process.");
        return {};
    }
    auto images =
        readEach(elementsFrom(library, &domLibrary_images::getImage_array), [&](domImage* image) {
            const std::string id = textOf(image->getId());
            // Saves write the file as a URI; earlier ones, and other programs, often as a path.
            const std::string file =
                image->getInit_from()
                    ? fileOfImage(io::contentOf(*image->getInit_from()), fileName_)
                    : "";
            return boost::make_shared<scene::Image>(id, file, id);
        });
    return withoutDuplicates(std::move(images), logger_, "image");
}

} // namespace kestrane::collada
