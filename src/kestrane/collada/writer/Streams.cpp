#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Names.h>
#include <kestrane/collada/detail/Values.h>
#include <kestrane/collada/io/detail/FileReplacement.h>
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

void addNames(io::Document& document, const std::vector<std::string>& names, const std::string& id,
              daeElement* source) {
    document.addText(source, "Name_array", boost::join(names, " "),
                     {{"id", id}, {"count", std::to_string(names.size())}});
}

} // namespace

void COLLADAWriter::writeStreams(const SharedList<scene::Stream>& streams, daeElement* parent) {
    if (format_ != FloatArrayFormat::Inline)
        files_->requireFolder(io::sideFileFolder(fileName_));

    for (const auto& stream : streams) {
        if (stream->id.empty())
            stream->id = generateID();
        const std::string arrayID = generateID();
        daeElement* source =
            document_->add(parent, "source", {{"id", stream->id}, {"name", "Kestrane_stream"}});
        if (!stream->data.empty())
            writeFloatArray(stream->data, arrayID, source);
        else if (!stream->names.empty())
            addNames(*document_, stream->names, arrayID, source);
        addAccessor(*document_, source, *stream, arrayID);
    }
}

void COLLADAWriter::writeFloatArray(const std::vector<float>& floats, const std::string& id,
                                    daeElement* source) {
    const io::Document::Attributes attributes{{"id", id}, {"count", std::to_string(floats.size())}};
    if (format_ == FloatArrayFormat::Inline) {
        document_->addNumbers(source, "float_array", floats, attributes);
        return;
    }

    const std::string name = id + names::sideFileExtension;
    io::writeSideFile(files_->stage(io::sideFileFolder(fileName_) / name), floats,
                      compressionLevel(format_));
    document_->add(source, "float_array", attributes);
    daeElement* marker = document_->add(source, "technique", {{"profile", names::sideFileProfile}});
    // The schema checks the accessor here as well, and wants its count.
    document_->add(marker, "accessor",
                   {{"count", std::to_string(floats.size())}, {"source", name}});
}

} // namespace kestrane::collada
