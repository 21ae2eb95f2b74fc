/*
 * Parses an XMP packet with tinyxml2 and copies properties from every rdf:Description element into
 * an ExifFieldRecord. Descriptions are visited in document order, and each may add to what earlier
 * ones set: texts, calibration, accuracies and projection are filled only while still empty or
 * zero, and coordinates and altitude only while their flags are unset. Relative altitude,
 * orientation and speeds are overwritten by each description that has them. Property finds the raw
 * text, and Number and Coordinate turn it into numbers.
 */
#include "metadata/exif/xmp_field_reader.h"

#include <QStringList>

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <optional>

// Which XMP property feeds which field (a field already set from the EXIF directories is kept):
//   dc:description -> ImageDescription, dc:creator -> Artist, dc:rights -> Copyright, xmp:CreatorTool -> Software,
//   tiff:Make / tiff:Model -> Make / Model, exif:DateTimeOriginal -> DateTimeOriginal,
//   exif:GPSLatitude / exif:GPSLongitude ("DDD,MM,SSk" or "DDD,MM.mmk") -> GeoLocation.Latitude/Longitude,
//   exif:GPSAltitude with exif:GPSAltitudeRef, or drone-dji:AbsoluteAltitude -> GeoLocation.Altitude,
//   drone-dji:RelativeAltitude -> GeoLocation.RelativeAltitude,
//   drone-dji:GimbalRollDegree, GimbalPitchDegree, GimbalYawDegree (else the Flight... ones)
//       -> GeoLocation.RollDegree, PitchDegree, YawDegree,
//   drone-dji:FlightXSpeed, FlightYSpeed, FlightZSpeed -> GeoLocation.SpeedX, SpeedY, SpeedZ,
//   drone-dji:CalibratedFocalLength, CalibratedOpticalCenterX, CalibratedOpticalCenterY -> Calibration,
//   Camera:GPSXYAccuracy, Camera:GPSZAccuracy -> GeoLocation.AccuracyXY, AccuracyZ,
//   GPano:ProjectionType -> ProjectionType (1 "equirectangular", 2 "cylindrical", 3 any other name).

namespace {

using tinyxml2::XMLElement;

// A property as an attribute of rdf:Description, or as a child element whose text (or first rdf:li) holds it.
std::optional<QString> Property(const XMLElement* description, const char* name)
{
    // An attribute wins over a child element of the same name.
    if (const char* attribute = description->Attribute(name))
        return QString::fromUtf8(attribute);
    const XMLElement* element = description->FirstChildElement(name);
    if (!element)
        return std::nullopt;
    for (const char* container : {"rdf:Alt", "rdf:Seq", "rdf:Bag"}) {
        if (const XMLElement* list = element->FirstChildElement(container)) {
            const XMLElement* item = list->FirstChildElement("rdf:li");
            // Only the first container found, in this order, and only its first item are used; a
            // list with no rdf:li or an item with no text gives an empty string, which is present
            // but not numeric.
            return item && item->GetText() ? QString::fromUtf8(item->GetText()) : QString();
        }
    }
    return element->GetText() ? QString::fromUtf8(element->GetText()) : QString();
}

std::optional<double> Number(const XMLElement* description, const char* name)
{
    const std::optional<QString> text = Property(description, name);
    if (!text)
        return std::nullopt;
    // Rationals are written as "numerator/denominator".
    const QStringList parts = text->trimmed().split(QLatin1Char('/'));
    bool ok = false;
    double value = parts[0].toDouble(&ok);
    // An empty or non-numeric numerator means the property is absent as a number.
    if (!ok)
        return std::nullopt;
    if (parts.size() == 2) {
        const double denominator = parts[1].toDouble(&ok);
        value = ok && denominator != 0 ? value / denominator : 0;
    }
    // Infinities and NaN count as absent.
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "DDD,MM,SSk" or "DDD,MM.mmk" with k one of N, S, E, W.
std::optional<double> Coordinate(const XMLElement* description, const char* name)
{
    std::optional<QString> text = Property(description, name);
    if (!text || text->isEmpty())
        return std::nullopt;
    QString body = text->trimmed();
    const QChar direction = body.isEmpty() ? QChar() : body.back().toUpper();
    // Any trailing letter is removed, but only S and W turn the sign.
    if (direction.isLetter())
        body.chop(1);
    const QStringList parts = body.split(QLatin1Char(','));
    double value = 0, scale = 1;
    // Each part is divided by a scale 60 times larger than the last: "51,30.5N" gives 51 + 30.5/60
    // = 51.5083, and "12,15,36W" gives -(12 + 0.25 + 0.01) = -12.26.
    for (const QString& part : parts) {
        bool ok = false;
        const double number = part.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        value += number / scale;
        scale *= 60;
    }
    return direction == QLatin1Char('S') || direction == QLatin1Char('W') ? -value : value;
}

void SetText(QString& field, const XMLElement* description, const char* name)
{
    // A non-empty field is never replaced, so the first description carrying the property wins; a
    // property found empty leaves the field open for a later one.
    if (!field.isEmpty())
        return;
    if (const std::optional<QString> text = Property(description, name))
        field = text->trimmed();
}

void SetNumber(double& field, const XMLElement* description, const char* name)
{
    // A zero field counts as unset, so a property whose value is 0 can be replaced by a later
    // description.
    if (field != 0)
        return;
    if (const std::optional<double> value = Number(description, name))
        field = *value;
}

void ReadDescription(const XMLElement* d, ExifFieldRecord& r)
{
    SetText(r.ImageDescription, d, "dc:description");
    SetText(r.Copyright, d, "dc:rights");
    SetText(r.Artist, d, "dc:creator");
    SetText(r.Software, d, "xmp:CreatorTool");
    SetText(r.Make, d, "tiff:Make");
    SetText(r.Model, d, "tiff:Model");
    SetText(r.DateTimeOriginal, d, "exif:DateTimeOriginal");

    auto& geo = r.GeoLocation;
    // Both coordinates must parse, else neither is stored.
    if (!geo.hasLatLon) {
        const std::optional<double> latitude = Coordinate(d, "exif:GPSLatitude");
        const std::optional<double> longitude = Coordinate(d, "exif:GPSLongitude");
        if (latitude && longitude) {
            geo.Latitude = *latitude;
            geo.Longitude = *longitude;
            geo.hasLatLon = true;
        }
    }
    if (!geo.hasAltitude) {
        // The absolute altitude takes priority over exif:GPSAltitude; only the latter is negated,
        // and AltitudeRef set to 1, when its reference reads 1, with a missing reference read as
        // 0.
        std::optional<double> altitude = Number(d, "drone-dji:AbsoluteAltitude");
        if (!altitude) {
            altitude = Number(d, "exif:GPSAltitude");
            if (altitude && Number(d, "exif:GPSAltitudeRef").value_or(0) == 1) {
                altitude = -*altitude;
                geo.AltitudeRef = 1;
            }
        }
        if (altitude) {
            geo.Altitude = *altitude;
            geo.hasAltitude = true;
        }
    }
    // Stored each time it is found, so a later description overrides an earlier one.
    if (const std::optional<double> relative = Number(d, "drone-dji:RelativeAltitude")) {
        geo.RelativeAltitude = *relative;
        geo.hasRelativeAltitude = true;
    }
    const char* orientation[3][2] = {{"drone-dji:GimbalRollDegree", "drone-dji:FlightRollDegree"},
                                     {"drone-dji:GimbalPitchDegree", "drone-dji:FlightPitchDegree"},
                                     {"drone-dji:GimbalYawDegree", "drone-dji:FlightYawDegree"}};
    double* angles[3] = {&geo.RollDegree, &geo.PitchDegree, &geo.YawDegree};
    // Each axis falls back on its own; hasOrientation turns on when any one axis is found, and the
    // axes not found keep their previous values.
    for (int i = 0; i < 3; ++i) {
        std::optional<double> angle = Number(d, orientation[i][0]);
        if (!angle)
            angle = Number(d, orientation[i][1]);
        if (angle) {
            *angles[i] = *angle;
            geo.hasOrientation = true;
        }
    }
    const char* speeds[3] = {"drone-dji:FlightXSpeed", "drone-dji:FlightYSpeed", "drone-dji:FlightZSpeed"};
    double* speedFields[3] = {&geo.SpeedX, &geo.SpeedY, &geo.SpeedZ};
    for (int i = 0; i < 3; ++i) {
        if (const std::optional<double> speed = Number(d, speeds[i])) {
            *speedFields[i] = *speed;
            geo.hasSpeed = true;
        }
    }
    SetNumber(r.Calibration.FocalLength, d, "drone-dji:CalibratedFocalLength");
    SetNumber(r.Calibration.OpticalCenterX, d, "drone-dji:CalibratedOpticalCenterX");
    SetNumber(r.Calibration.OpticalCenterY, d, "drone-dji:CalibratedOpticalCenterY");
    SetNumber(geo.AccuracyXY, d, "Camera:GPSXYAccuracy");
    SetNumber(geo.AccuracyZ, d, "Camera:GPSZAccuracy");

    // An empty name keeps 0, so a later description can still set the type.
    if (r.ProjectionType == 0) {
        if (const std::optional<QString> projection = Property(d, "GPano:ProjectionType")) {
            const QString name = projection->trimmed().toLower();
            r.ProjectionType = name == QLatin1StringView("equirectangular") ? 1
                               : name == QLatin1StringView("cylindrical")   ? 2
                               : name.isEmpty()                             ? 0
                                                                            : 3;
        }
    }
}

void VisitDescriptions(const tinyxml2::XMLNode* node, ExifFieldRecord& record)
{
    for (const XMLElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Recursion stops at a description, so one nested inside another is not visited.
        if (std::strcmp(child->Name(), "rdf:Description") == 0)
            ReadDescription(child, record);
        else
            VisitDescriptions(child, record);
    }
}

}  // namespace

bool ReadXmpFields(const QByteArray& packet, ExifFieldRecord& record)
{
    // The packet's closing processing instruction follows the root element, which the parser refuses.
    const qsizetype trailer = packet.lastIndexOf("<?xpacket end");
    // Parsing stops before the last trailer; without one the whole packet is parsed.
    const size_t length = static_cast<size_t>(trailer >= 0 ? trailer : packet.size());
    tinyxml2::XMLDocument document;
    if (document.Parse(packet.constData(), length) != tinyxml2::XML_SUCCESS)
        return false;
    VisitDescriptions(&document, record);
    return true;
}
