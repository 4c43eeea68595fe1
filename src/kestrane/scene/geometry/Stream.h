#pragma once

#include <kestrane/scene/Library.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// An array of numbers or of names, read in elements of `stride` values.
///
/// A record without a lock. To change a mesh that another thread is drawing, give it new streams.
struct Stream {
    Stream(std::string streamID, int streamStride, bool isDynamic)
        : id(std::move(streamID)), stride(streamStride), dynamic(isDynamic) {}

    std::string id;
    int stride;
    int count = 0; ///< Of elements.
    bool dynamic;  ///< The host's note that it expects the values to change.
    std::vector<std::pair<std::string, std::string>> params; ///< Name and type of each component.
    std::vector<float> data;
    std::vector<std::string> names;
    bool namesAreIDs = false; ///< The names are ids of records, rather than sids or plain names.
    /// The id of the array that holds the values in a document. Empty for the writer to choose.
    std::string arrayID;
};

using StreamLibrary = Library<Stream, &Stream::id>;

} // namespace kestrane::scene
