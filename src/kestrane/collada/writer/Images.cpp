#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

void COLLADAWriter::writeLibraryImages(const Manager& manager) {
    daeElement* library = addLibrary("library_images");
    for (const auto& image : manager->getImageLibrary())
        document_->addText(addNamed(*document_, library, "image", *image), "init_from",
                           image->getFilename());
}

} // namespace kestrane::collada
