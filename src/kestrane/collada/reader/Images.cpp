#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

SharedList<scene::Image> COLLADAReader::processLibraryImages(domLibrary_images* library) {
    if (!library) {
        logger_.log("[INFO] COLLADA file has no library of images to process.");
        return {};
    }
    auto images =
        readEach(elementsFrom(library, &domLibrary_images::getImage_array), [](domImage* image) {
            const std::string id = textOf(image->getId());
            const std::string file =
                image->getInit_from() ? io::contentOf(*image->getInit_from()) : "";
            return boost::make_shared<scene::Image>(id, file, id);
        });
    return withoutDuplicates(std::move(images), logger_, "image");
}

} // namespace kestrane::collada
