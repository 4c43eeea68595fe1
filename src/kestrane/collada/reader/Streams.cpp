#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>
#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/io/detail/SideFile.h>

namespace kestrane::collada {

namespace {

/// The number of values that the source's array declares; 0 without one.
domUint declaredCountOf(domSource& source) {
    if (const auto floats = source.getFloat_array())
        return floats->getCount();
    if (const auto names = source.getName_array())
        return names->getCount();
    return source.getIDREF_array() ? source.getIDREF_array()->getCount() : 0;
}

/// The id of the array that the source holds; empty without one.
std::string arrayIDOf(domSource& source) {
    if (const auto floats = source.getFloat_array())
        return textOf(floats->getId());
    if (const auto names = source.getName_array())
        return textOf(names->getId());
    return source.getIDREF_array() ? textOf(source.getIDREF_array()->getId()) : "";
}

/// Without an accessor, every value is an element of its own.
Shared<scene::Stream> makeStream(domSource& source) {
    const auto technique = source.getTechnique_common();
    const domAccessorRef accessor = technique ? technique->getAccessor() : nullptr;
    auto stream = boost::make_shared<scene::Stream>(
        textOf(source.getId()), accessor ? static_cast<int>(accessor->getStride()) : 1, false);
    stream->count = static_cast<int>(accessor ? accessor->getCount() : declaredCountOf(source));
    if (accessor)
        for (domParam* param : accessor->getParam_array())
            stream->params.emplace_back(textOf(param->getName()), textOf(param->getType()));
    // Channels may target the array by its id, and joints and morph targets differ in what their
    // names are: sids of nodes, or ids.
    stream->arrayID = arrayIDOf(source);
    stream->namesAreIDs =
        !source.getFloat_array() && !source.getName_array() && source.getIDREF_array();
    return stream;
}

void readInlineArray(domSource& source, scene::Stream& stream) {
    if (!source.getFloat_array() && !source.getName_array() && !source.getIDREF_array())
        return;
    const domUint count = declaredCountOf(source);
    if (count < static_cast<domUint>(std::int64_t{stream.stride} * stream.count)) {
        stream.count = 0;
    } else if (source.getFloat_array()) {
        stream.data = listOf<float>(source.getFloat_array(), count);
    } else if (source.getName_array()) {
        stream.names = listOf<std::string>(source.getName_array(), count);
    } else {
        for (const daeIDRef& reference : source.getIDREF_array()->getValue())
            if (stream.names.size() < count)
                stream.names.emplace_back(reference.getID());
    }
}

/// A stream has only the elements whose values are all there: an array may hold fewer values than
/// it declares, and a side file fewer than the accessor counts.
void countWhatIsThere(scene::Stream& stream) {
    if (stream.stride <= 0)
        return;
    const std::size_t held = std::max(stream.data.size(), stream.names.size());
    const auto stride = static_cast<std::size_t>(stream.stride);
    if (held / stride < static_cast<std::size_t>(std::max(stream.count, 0)))
        stream.count = static_cast<int>(held / stride);
}

} // namespace

SharedList<scene::Stream> COLLADAReader::processMeshStreams(const domSource_Array& sources) {
    return readEach(sources, [this](domSource* source) {
        Shared<scene::Stream> stream = makeStream(*source);
        if (!readSideFileOf(*source, *stream))
            readInlineArray(*source, *stream);
        countWhatIsThere(*stream);
        return stream;
    });
}

bool COLLADAReader::readSideFileOf(domSource& source, scene::Stream& stream) {
    domTechnique* marker = techniqueOf(source.getTechnique_array(), names::sideFileProfile);
    if (!marker)
        return false;
    const std::string name = extraAttributeOf(*marker, "accessor", "source");
    auto floats = io::readSideFile(io::sideFileFolder(fileName_), name);
    if (floats)
        stream.data = std::move(*floats);
    else
        logger_.log("[ERROR] Could not open file \"" + name + "\"!");
    return floats.has_value();
}

domSourceRef COLLADAReader::getSourceWithID(const std::string* id, const domSource_Array& sources) {
    for (const domSourceRef& source : sources)
        if (textOf(source->getId()) == *id)
            return source;
    return {};
}

} // namespace kestrane::collada
