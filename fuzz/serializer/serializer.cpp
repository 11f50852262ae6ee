// A serializer document read into a record of every kind of member the
// metadata handles (values, vectors, fixed arrays), then walked by name.

#include <cstdint>
#include <string>

#include "container.h"
#include "fuzzinput.h"
#include "registermeta.h"
#include "xmlserializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteInput("Doc/Doc.xml", data, size);
    KUTL::XMLSerializer document(fuzzsupport::Folder().string() + "\\", "Doc", true);
    KUTL::XMLSerializer::iterator reader = document.GetIterator();
    KUTL::Container container;
    KUTL::MetaOf<KUTL::Container>()->Serialize(&container, reader);
    for (KUTL::XMLSerializer::iterator it = document.GetIterator(); !(it == document.GetSecondIterator());) {
        KUTL::XMLSerializer::iterator child = it.Next();
        child.FindChild(child.GetName());
    }
    return 0;
}
