/*
 * Turns an ExifFieldRecord into "exif:" key/value texts. Each field goes through a small helper
 * that yields no value when the field is absent (zero, empty, or its has-flag unset).
 * AddExifProperties walks the resulting table in its written order, so the table's row order is
 * the order of the set's keys. Keys already in the set are left alone, which lets a caller fill
 * the set from another source first.
 */
#include "metadata/exif/exif_property_format.h"

#include "metadata/exif/exif_date.h"
#include "metadata/exif/exif_number_text.h"

#include <optional>

namespace {

using Text = std::optional<QString>;

// Widens every unsigned field, so 16- and 32-bit counts share this helper; zero means absent.
Text Unsigned(uint64_t value)
{
    return value != 0 ? Text(QString::number(value)) : std::nullopt;
}

// Used for the signed altitude reference, where a negative value counts as present and only 0 is
// absent.
Text Signed(int value)
{
    return value != 0 ? Text(QString::number(value)) : std::nullopt;
}

// A NaN or an infinity counts as present.
Text Double(double value, bool condition = true)
{
    // Six decimals, so 2.8 becomes "2.800000"; `condition` carries the has-flags of the location
    // fields, and a true flag still drops an exact zero.
    return condition && value != 0 ? Text(FormatFixedNumber(value, 6)) : std::nullopt;
}

Text String(const QString& value)
{
    return value.isEmpty() ? std::nullopt : Text(value);
}

Text Resolution(uint32_t width, uint32_t height)
{
    // Only both sides zero count as absent: a width of 4000 with no height still gives "4000x0".
    if (width == 0 && height == 0)
        return std::nullopt;
    return QString::number(width) + QLatin1Char('x') + QString::number(height);
}

}  // namespace

void AddExifProperties(const ExifFieldRecord& r, ExifPropertySet& set)
{
    const auto& lens = r.LensInfo;
    const auto& geo = r.GeoLocation;
    // One flag for both accuracy keys: either being positive lets both through, though a zero one
    // is still dropped by Double.
    const bool accuracy = geo.AccuracyXY > 0 || geo.AccuracyZ > 0;
    // Every helper runs up front, before any key is looked up, so each row is formatted even when
    // its key is already set.
    const std::pair<const char*, Text> values[] = {
        {"ImageResolution", Resolution(r.ImageWidth, r.ImageHeight)},
        {"ImageWidth", Unsigned(r.ImageWidth)},
        {"ImageHeight", Unsigned(r.ImageHeight)},
        {"RelatedImageResolution", Resolution(r.RelatedImageWidth, r.RelatedImageHeight)},
        {"RelatedImageWidth", Unsigned(r.RelatedImageWidth)},
        {"RelatedImageHeight", Unsigned(r.RelatedImageHeight)},
        {"ImageDescription", String(r.ImageDescription)},
        {"Make", String(r.Make)},
        {"Model", String(r.Model)},
        {"SerialNumber", String(r.SerialNumber)},
        {"Orientation", Unsigned(r.Orientation)},
        {"XResolution", Double(r.XResolution)},
        {"YResolution", Double(r.YResolution)},
        {"ResolutionUnit", Unsigned(r.ResolutionUnit)},
        {"BitsPerSample", Unsigned(r.BitsPerSample)},
        {"Software", String(r.Software)},
        {"DateTime", String(r.DateTime)},
        // XMP writes its dates in ISO form; the key gives the EXIF form whatever the source.
        {"DateTimeOriginal", String(ExifFormDateText(r.DateTimeOriginal))},
        {"DateTimeDigitized", String(r.DateTimeDigitized)},
        {"SubSecTimeOriginal", String(r.SubSecTimeOriginal)},
        {"Copyright", String(r.Copyright)},
        {"ExposureTime", Double(r.ExposureTime)},
        {"FNumber", Double(r.FNumber)},
        {"ExposureProgram", Unsigned(r.ExposureProgram)},
        {"ISOSpeedRatings", Unsigned(r.ISOSpeedRatings)},
        {"ShutterSpeedValue", Double(r.ShutterSpeedValue)},
        {"ApertureValue", Double(r.ApertureValue)},
        {"BrightnessValue", Double(r.BrightnessValue)},
        {"ExposureBiasValue", Double(r.ExposureBiasValue)},
        {"SubjectDistance", Double(r.SubjectDistance)},
        {"FocalLength", Double(r.FocalLength)},
        {"Flash", Unsigned(r.Flash)},
        {"MeteringMode", Unsigned(r.MeteringMode)},
        {"LightSource", Unsigned(r.LightSource)},
        {"ProjectionType", Unsigned(r.ProjectionType)},
        {"Calibration.FocalLength", Double(r.Calibration.FocalLength)},
        {"Calibration.OpticalCenterX", Double(r.Calibration.OpticalCenterX)},
        {"Calibration.OpticalCenterY", Double(r.Calibration.OpticalCenterY)},
        {"LensInfo.FStopMin", Double(lens.FStopMin)},
        {"LensInfo.FStopMax", Double(lens.FStopMax)},
        {"LensInfo.FocalLengthMin", Double(lens.FocalLengthMin)},
        {"LensInfo.FocalLengthMax", Double(lens.FocalLengthMax)},
        {"LensInfo.DigitalZoomRatio", Double(lens.DigitalZoomRatio)},
        {"LensInfo.FocalLengthIn35mm", Double(lens.FocalLengthIn35mm)},
        {"LensInfo.FocalPlaneXResolution", Double(lens.FocalPlaneXResolution)},
        {"LensInfo.FocalPlaneYResolution", Double(lens.FocalPlaneYResolution)},
        {"LensInfo.FocalPlaneResolutionUnit", Unsigned(lens.FocalPlaneResolutionUnit)},
        {"LensInfo.Make", String(lens.Make)},
        {"LensInfo.Model", String(lens.Model)},
        {"GeoLocation.Latitude", Double(geo.Latitude, geo.hasLatLon)},
        {"GeoLocation.Longitude", Double(geo.Longitude, geo.hasLatLon)},
        {"GeoLocation.Altitude", Double(geo.Altitude, geo.hasAltitude)},
        {"GeoLocation.AltitudeRef", Signed(geo.AltitudeRef)},
        {"GeoLocation.RelativeAltitude", Double(geo.RelativeAltitude, geo.hasRelativeAltitude)},
        {"GeoLocation.RollDegree", Double(geo.RollDegree, geo.hasOrientation)},
        {"GeoLocation.PitchDegree", Double(geo.PitchDegree, geo.hasOrientation)},
        {"GeoLocation.YawDegree", Double(geo.YawDegree, geo.hasOrientation)},
        {"GeoLocation.SpeedX", Double(geo.SpeedX, geo.hasSpeed)},
        {"GeoLocation.SpeedY", Double(geo.SpeedY, geo.hasSpeed)},
        {"GeoLocation.SpeedZ", Double(geo.SpeedZ, geo.hasSpeed)},
        {"GeoLocation.AccuracyXY", Double(geo.AccuracyXY, accuracy)},
        {"GeoLocation.AccuracyZ", Double(geo.AccuracyZ, accuracy)},
        {"GeoLocation.GPSDOP", Double(geo.GPSDOP)},
        {"GeoLocation.GPSDifferential", Unsigned(geo.GPSDifferential)},
        {"GeoLocation.GPSMapDatum", String(geo.GPSMapDatum)},
        {"GeoLocation.GPSTimeStamp", String(geo.GPSTimeStamp)},
        {"GeoLocation.GPSDateStamp", String(geo.GPSDateStamp)},
    };
    // Ties the table to the 67 keys promised by the header; adding or removing a row without
    // updating this count stops the build.
    static_assert(std::size(values) == 67);
    for (const auto& [name, value] : values) {
        if (!value)
            continue;
        // The name is Latin-1 text from the table, prefixed to give keys such as
        // "exif:LensInfo.Make".
        const QString key = QLatin1StringView("exif:") + QLatin1StringView(name);
        // A key already present, from an earlier call or another source, keeps both its value and
        // its place in `keys`, so no key is listed twice.
        if (set.values.contains(key))
            continue;
        // The map and the list are updated together; the list keeps the insertion order that QMap,
        // sorted by key, loses.
        set.values.insert(key, *value);
        set.keys.append(key);
    }
}
