#include <kestrane/collada/io/detail/XmlPlugin.h>

#include <kestrane/collada/io/detail/Document.h>
#include <kestrane/collada/io/detail/XmlParser.h>
#include <kestrane/collada/io/detail/XmlPrinter.h>

#include <fstream>

namespace kestrane::collada::io {

daeInt XmlPlugin::read(const daeURI&, daeString) {
    std::ifstream input(file_.string(), std::ios::binary);
    if (!input)
        return DAE_ERR_BACKEND_IO;

    // The root joins the database while it is empty: a whole tree would take quadratic time.
    document_.create();
    return parseXml(input, document_, document_.generatedIDs_) ? DAE_OK : DAE_ERR_BACKEND_IO;
}

daeInt XmlPlugin::write(const daeURI&, daeDocument*, daeBool) {
    std::ofstream output(file_.string(), std::ios::binary);
    if (output)
        printXml(document_, output);
    output.close();
    return output ? DAE_OK : DAE_ERR_BACKEND_IO;
}

} // namespace kestrane::collada::io
