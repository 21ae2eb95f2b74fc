#pragma once

#include <QString>

#include <cstdint>

// Everything the "exif:" properties are made from, gathered from an image's EXIF directories and its XMP
// packet. A value of 0 or an empty text means "absent". Which tag or XMP property feeds which field is
// listed in exif_field_reader.cpp and xmp_field_reader.cpp.
struct ExifFieldRecord {
    enum Source : unsigned { kFromExif = 1, kFromXmp = 2 };
    unsigned sources = 0;

    uint32_t ImageWidth = 0, ImageHeight = 0;
    uint32_t RelatedImageWidth = 0, RelatedImageHeight = 0;
    // A JPEG's frame header size: not among the "exif:" keys; the dimensions property falls back to it.
    uint32_t FrameWidth = 0, FrameHeight = 0;
    QString ImageDescription, Make, Model, SerialNumber, Software;
    QString Artist;  // not among the "exif:" keys; the file properties' author falls back to it
    QString DateTime, DateTimeOriginal, DateTimeDigitized, SubSecTimeOriginal, Copyright;
    uint16_t Orientation = 0, ResolutionUnit = 0, BitsPerSample = 0, ExposureProgram = 0, ISOSpeedRatings = 0;
    uint16_t Flash = 0, MeteringMode = 0, LightSource = 0, ProjectionType = 0;
    double XResolution = 0, YResolution = 0;
    double ExposureTime = 0, FNumber = 0, ShutterSpeedValue = 0, ApertureValue = 0, BrightnessValue = 0;
    double ExposureBiasValue = 0, SubjectDistance = 0, FocalLength = 0;

    struct {
        double FocalLength = 0, OpticalCenterX = 0, OpticalCenterY = 0;
    } Calibration;

    struct {
        double FStopMin = 0, FStopMax = 0, FocalLengthMin = 0, FocalLengthMax = 0;
        double DigitalZoomRatio = 0, FocalLengthIn35mm = 0, FocalPlaneXResolution = 0, FocalPlaneYResolution = 0;
        uint16_t FocalPlaneResolutionUnit = 0;
        QString Make, Model;
    } LensInfo;

    struct {
        double Latitude = 0, Longitude = 0, Altitude = 0;
        int8_t AltitudeRef = 0;
        double RelativeAltitude = 0, RollDegree = 0, PitchDegree = 0, YawDegree = 0;
        double SpeedX = 0, SpeedY = 0, SpeedZ = 0, AccuracyXY = 0, AccuracyZ = 0, GPSDOP = 0;
        uint16_t GPSDifferential = 0;
        QString GPSMapDatum, GPSTimeStamp, GPSDateStamp;
        bool hasLatLon = false, hasAltitude = false, hasRelativeAltitude = false;
        bool hasOrientation = false, hasSpeed = false;
    } GeoLocation;
};
