#pragma once

#include <kestrane/collada/io/detail/Dom.h>

#include <boost/filesystem/path.hpp>

namespace kestrane::collada::io {

class Document;

/// Reads and writes one plain local file for collada-dom, whatever URI it is asked for.
///
/// The stock plug-in would unpack archives, fetch from the network and expand entities.
class XmlPlugin : public daeIOPluginCommon {
public:
    explicit XmlPlugin(Document& document) : document_(document) {}

    void setFile(boost::filesystem::path file) { file_ = std::move(file); }

    daeInt read(const daeURI& uri, daeString buffer) override;
    daeInt write(const daeURI& uri, daeDocument* document, daeBool replace) override;

    daeInt writeToMemory(std::vector<char>&, daeDocument*) override { return DAE_ERR_INVALID_CALL; }
    daeInt setOption(daeString, daeString) override { return DAE_ERR_INVALID_CALL; }
    daeString getOption(daeString) override { return nullptr; }

protected:
    // Only the base's read() calls these.
    daeElementRef readFromFile(const daeURI&) override { return nullptr; }
    daeElementRef readFromMemory(daeString, const daeURI&) override { return nullptr; }

private:
    Document& document_;
    boost::filesystem::path file_;
};

} // namespace kestrane::collada::io
