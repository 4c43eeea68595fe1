#include <kestrane/core/system/FileSystemIO.h>

int main() {
    return kestrane::core::system::FileSystemIO().getLocations().empty() ? 1 : 0;
}
