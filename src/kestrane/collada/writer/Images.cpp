#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

void COLLADAWriter::writeLibraryImages(const Manager& manager) {
    const auto images = manager->getImageLibrary();
    if (images.empty())
        return;
    daeElement* library = addLibrary("library_images");
    for (const auto& image : images)
        document_->addText(addNamed(*document_, library, "image", *image), "init_from",
                           image->getFilename());
}

} // namespace kestrane::collada
