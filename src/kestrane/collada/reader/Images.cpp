#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/io/detail/FileURI.h>

namespace kestrane::collada {

SharedList<scene::Image> COLLADAReader::processLibraryImages(domLibrary_images* library) {
    if (!library) {
        logger_.log("[INFO] COLLADA file has no library of images to process.");
        return {};
    }
    auto images =
        readEach(elementsFrom(library, &domLibrary_images::getImage_array), [](domImage* image) {
            const std::string id = textOf(image->getId());
            // Saves write the file as a URI; earlier ones, and other programs, often as a path.
            const std::string file =
                image->getInit_from() ? io::fileOfURI(io::contentOf(*image->getInit_from())) : "";
            return boost::make_shared<scene::Image>(id, file, id);
        });
    return withoutDuplicates(std::move(images), logger_, "image");
}

} // namespace kestrane::collada
