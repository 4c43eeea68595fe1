#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/detail/Values.h>
#include <kestrane/collada/io/detail/FileReplacement.h>
#include <kestrane/collada/io/detail/NameMapping.h>
#include <kestrane/collada/io/detail/SideFile.h>

#include <boost/algorithm/string/join.hpp>
#include <boost/iostreams/filter/zlib.hpp>

namespace kestrane::collada {

namespace {

int compressionLevel(COLLADAWriter::FloatArrayFormat format) {
    switch (format) {
    case COLLADAWriter::FloatArrayFormat::Uncompressed:
        return boost::iostreams::zlib::no_compression;
    case COLLADAWriter::FloatArrayFormat::BestCompression:
        return boost::iostreams::zlib::best_compression;
    default:
        return boost::iostreams::zlib::best_speed;
    }
}

void addNames(io::Document& document, const scene::Stream& stream, const std::string& id,
              daeElement* source) {
    // Joints are named by sid, or by id; morph targets by id.
    document.addText(source, stream.namesAreIDs ? "IDREF_array" : "Name_array",
                     boost::join(stream.names, " "),
                     {{"id", id}, {"count", std::to_string(stream.names.size())}});
}

} // namespace

void COLLADAWriter::writeStreams(const SharedList<scene::Stream>& streams, daeElement* parent) {
    if (format_ != FloatArrayFormat::Inline)
        files_->requireFolder(io::sideFileFolder(fileName_));

    for (const auto& stream : streams) {
        if (stream->id.empty())
            stream->id = generateID();
        const std::string arrayID = arrayIDFor(*stream);
        daeElement* source =
            document_->add(parent, "source", {{"id", stream->id}, {"name", "Kestrane_stream"}});
        if (!stream->data.empty())
            writeFloatArray(stream->data, arrayID, source);
        else if (!stream->names.empty() || stream->namesAreIDs)
            addNames(*document_, *stream, arrayID, source);
        addAccessor(*document_, source, *stream, arrayID);
    }
}

std::string COLLADAWriter::arrayIDFor(const scene::Stream& stream) {
    // Channels may target an array by its id. A host's copy of a stream, or a source that has its
    // array's id, must not give the document one id twice.
    if (!stream.arrayID.empty() && stream.arrayID != stream.id &&
        arrayIDs_.insert(stream.arrayID).second)
        return stream.arrayID;
    return generateID();
}

void COLLADAWriter::writeFloatArray(const std::vector<float>& floats, const std::string& id,
                                    daeElement* source) {
    const io::Document::Attributes attributes{{"id", id}, {"count", std::to_string(floats.size())}};
    if (format_ == FloatArrayFormat::Inline) {
        document_->addNumbers(source, "float_array", floats, attributes);
        return;
    }

    // A kept id may hold what a file name cannot, and what it becomes in the document is known
    // only once the whole document is; the marker names the file, whatever its name.
    const std::string name = (io::isNCName(id) ? id : generateID()) + names::sideFileExtension;
    io::writeSideFile(files_->stage(io::sideFileFolder(fileName_) / name), floats,
                      compressionLevel(format_));
    document_->add(source, "float_array", attributes);
    daeElement* marker = document_->add(source, "technique", {{"profile", names::sideFileProfile}});
    // The schema checks the accessor here as well, and wants its count.
    document_->add(marker, "accessor",
                   {{"count", std::to_string(floats.size())}, {"source", name}});
}

} // namespace kestrane::collada
