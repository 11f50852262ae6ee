#pragma once
// The one way XML documents are read: the platform layer's guarded read
// (platform/xml), under the library's own names. See xml/xmldocument.h.

#include "xml/xmldocument.h"

namespace KUTL {

using xmllayer::kMaxXmlAttributes;
using xmllayer::kMaxXmlDepth;
using xmllayer::kMaxXmlFileSize;
using xmllayer::LoadXmlDocument;
using xmllayer::MeasureXml;
using xmllayer::ParseXmlDocument;
using xmllayer::XmlRead;
using xmllayer::XmlShape;

}  // namespace KUTL
