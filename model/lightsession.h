#pragma once
// The bus side of one light of a room: reads the light, sends a switch, a level, a colour or a scene step until the
// device acknowledges it, and stores and logs what the device reports. The light panel draws its state and hands it the
// user's input; the 3D room view reads lights through sessions of its own.
//
// Light types: 0 on/off, 1 dimmer, 2 RGB (rows 0-2 red, green, blue and an optional white row 3, each possibly on its
// own device), 6 HSB RGB, 7 scene, 8 DALI DT8 (level and colour temperature). Types 3 to 5 send nothing. The white row
// of an RGB light takes part only when its subnet, device and channel are all above 0.

#include "devicelink/devicerecords.h"
#include "model/devicesession.h"
#include "model/recordnumbers.h"

#include <QColor>

#include <cstddef>
#include <functional>

class BusFrame;

class LightSession : public DeviceSessionOf<lightRecord>
{
    Q_OBJECT

public:
    // alwaysListen: the session hears its device whatever its owner says (the 3D room view's sessions).
    LightSession(const lightRecord &initialRecord, bool alwaysListen, FrameDispatcher &dispatcher,
                 QObject *parent = nullptr, FirstShowing firstShowing = FirstShowing::Due);

    // The light counts as on when its level (for an RGB light any of its four levels) is above 0.
    bool isOn() const;
    // What the light's colour swatch shows: the RGB levels, the HSB colour at its level, or the DALI DT8 colour
    // temperature's tint; invalid for the other types.
    QColor swatchColor() const;

    // A press on the light or the hub's "all on" (100) and "all off" (0): the switch with memory, sent at once.
    void switchTo(int level);
    // A colour chosen in the colour dialog: the light takes the chosen record and sends it at once.
    void applyChosen(const lightRecord &chosen);
    // A move of the level slider or of the colour-temperature slider, sent one tick after the last move; source names
    // the slider, and a further move with the same source restarts the wait.
    enum class Slider { Level, ColourTemperature };
    void moveSlider(Slider slider, int value, const void *source);
    // A scene step down or up (0xF03C), sent once.
    void stepScene(bool up);

protected:
    void handleFrame(const BusFrame &frame) override;
    void sendPollRequest() override;
    void sendControlFrame() override;
    QString deviceName() const override;

private:
    // The switch with memory: off keeps the levels, on brings them back (100 when none was kept).
    void setLightLevel(int level);
    // Logs the light's state as the device last told it.
    void writeStatusLog();
    // An acknowledgement that answers an earlier control frame while a slider's value waits for its own: the device's
    // state, stored and logged, while the record keeps the value still to be sent. storedBrightness: what tbl_light
    // keeps of that state.
    void takeEarlierControl(int storedBrightness);

    bool hasWhiteRow() const;
    // Rows that take part in reads and controls: 0 to 2 of an RGB light and its white row when present, else 0.
    int rowCount() const;
    // The first row from 0 whose bit in flags is clear; -1 when every row is marked.
    int firstUnmarkedRow(quint8 flags) const;
    bool allRowsMarked(quint8 flags) const { return firstUnmarkedRow(flags) < 0; }
    void sendToRow(int row, quint16 opcode);

    // The device type and version text of a 0xEFFE reply into the row's record fields.
    void storeDeviceInfo(int row, const BusFrame &frame);
    // The row's level into tbl_light (row -1: the light's rows, for a single-row light); false when it could not be
    // stored, and then the reply writes no status log entry.
    [[nodiscard]] bool storeBrightness(int value, int row = -1);
    // The row's device type and version into tbl_light, the RGB light's own row only when ofRgbLight.
    void storeDeviceInfoRow(int row, bool ofRgbLight);
    // A level reply of a single-row light; it ends the read or the control.
    void acceptLevel(int level);
    // Ends the read or control with the reply's values in the record: stores, shows and logs.
    void finishWith(int storedBrightness);
    // A level reply of an RGB light: every row the frame comes from and that accepts it takes its level; then the
    // completion below. control: an acknowledgement (0x0032) rather than a read (0x0034).
    void acceptRgbLevels(const BusFrame &frame, const std::function<bool(int row)> &accepts,
                         const std::function<int(int row)> &level, bool control);
    // Ends the light's read or control when every row is marked, else sends the next row's frame while its read or
    // control runs. stored: the frame's levels were stored; a status log entry is written only then.
    void rgbCompletion(bool control, bool stored);

    // The light's state as it was last stored: the record as a read or control ended, and since then what each
    // acknowledgement of an earlier frame stored (the stored rows' until the first). It is what the log describes:
    // while a change still waits for its frame, the record already holds it, and an acknowledgement heard meanwhile
    // is logged as the state it made.
    RecordNumbers<lightRecord, offsetof(lightRecord, version)> acknowledged;
};
