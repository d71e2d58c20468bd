#include "framework/vst3editor/RepresentationXmlWriter.h"

#include <cstring>

namespace Korvat::Vst {

namespace {

std::string bounded(const char8* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

} // namespace

std::string RepresentationXmlWriter::escape(const char* text)
{
    std::string out;
    for (const char* c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += *c;
            break;
        }
    }
    return out;
}

RepresentationXmlWriter::RepresentationXmlWriter(const RepresentationInfo& info, const char* vendor,
                                                 const char* name, const char* classId, IBStream* stream)
    : stream_(stream)
{
    if (stream_) {
        stream_->addRef();
    }
    line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    line("<!DOCTYPE vstXML PUBLIC \"-//Korvat//DTD VST Remote 1.1//EN\" "
         "\"http://dtd.korvat.example/VST-Remote-1.1.dtd\">");
    line("<vstXML version=\"1.0\">");
    line("<plugin classID=\"" + escape(classId) + "\" name=\"" + escape(name) + "\" vendor=\"" +
         escape(vendor) + "\"/>");
    std::string representation = "\t<representation name=\"" +
                                 escape(bounded(info.name, sizeof info.name).c_str()) + "\" vendor=\"" +
                                 escape(bounded(info.vendor, sizeof info.vendor).c_str()) + "\" version=\"" +
                                 escape(bounded(info.version, sizeof info.version).c_str()) + "\"";
    const std::string host = bounded(info.host, sizeof info.host);
    if (!host.empty()) {
        representation += " host=\"" + escape(host.c_str()) + "\"";
    }
    line(representation + ">");
}

RepresentationXmlWriter::~RepresentationXmlWriter()
{
    if (stream_) {
        stream_->release();
    }
}

void RepresentationXmlWriter::line(const std::string& text)
{
    if (!stream_) {
        return;
    }
    std::string out = text + "\r\n";
    stream_->write(out.data(), static_cast<int32>(out.size()), nullptr);
}

bool RepresentationXmlWriter::step(int32 to)
{
    if (to - level_ != 1 && level_ - to != 1) {
        return false;
    }
    level_ = to;
    return true;
}

bool RepresentationXmlWriter::beginPage(const char* name, int32 unit)
{
    if (level_ != 0 || !step(1)) {
        return false;
    }
    std::string tag = "<page name=\"" + escape(name) + "\"";
    if (unit != -1) {
        tag += " unitID=\"" + std::to_string(unit) + "\"";
    }
    line(tag + ">");
    return true;
}

bool RepresentationXmlWriter::endPage()
{
    if (level_ != 1 || !step(0)) {
        return false;
    }
    line("</page>");
    return true;
}

bool RepresentationXmlWriter::endCell()
{
    if (level_ != 2 || !step(1)) {
        return false;
    }
    line("</cell>");
    return true;
}

bool RepresentationXmlWriter::endLayer()
{
    if (level_ != 3 || !step(2)) {
        return false;
    }
    line("</layer>");
    return true;
}

void RepresentationXmlWriter::finish()
{
    endLayer();
    endCell();
    endPage();
    line("\t</representation>");
    line("</vstXML>");
    if (stream_) {
        stream_->release();
        stream_ = nullptr;
    }
}

} // namespace Korvat::Vst
