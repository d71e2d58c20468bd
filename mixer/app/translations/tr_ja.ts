<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Japanese texts of the mixer application; built into tr_ja.qm with lrelease. -->
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name></name>
    <message>
        <source>Failed to load &quot;%1&quot; document.</source>
        <translation>「%1」ドキュメントを読み込めませんでした。</translation>
    </message>
</context>
<context>
    <name>AreaManager</name>
    <message>
        <source>Failed to communicate to %1.
Please restart %1 and Panorel.</source>
        <translation>%1 との通信に失敗しました。
%1 と Panorel を再起動してください。</translation>
    </message>
    <message>
        <source>Invalid file.</source>
        <translation>無効なファイルです。</translation>
    </message>
</context>
<context>
    <name>NS_LXUtilities::CustomLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>切り取り(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Cannot use USB port; it is being used by another application.</source>
        <translation>USB ポートを使用できません。他のアプリケーションが使用中です。</translation>
    </message>
    <message>
        <source>Cannot use USB port: the device hand-over cannot be set up (%1).</source>
        <translation>USB ポートを使用できません。デバイスの受け渡しを準備できません (%1)。</translation>
    </message>
    <message>
        <source>Failed to write file (%1).</source>
        <translation>ファイルを書き込めませんでした (%1)。</translation>
    </message>
</context>
<context>
    <name>SceneMemory</name>
    <message>
        <source>Invalid file.</source>
        <translation>無効なファイルです。</translation>
    </message>
    <message>
        <source>The LX62 mixer settings stored in this scene file could not be restored: the stored scene is damaged or is not one the LX62 takes. The LX62 keeps its present settings.</source>
        <translation>このシーンファイルに保存された LX62 ミキサーの設定を復元できませんでした。保存されたシーンが壊れているか、LX62 が受け付けないものです。LX62 は現在の設定のままです。</translation>
    </message>
    <message>
        <source>The LX62 mixer settings stored in this scene file could not be restored: no LX62 is connected. Open the file again once the LX62 is connected.</source>
        <translation>このシーンファイルに保存された LX62 ミキサーの設定を復元できませんでした。LX62 が接続されていません。LX62 を接続してから、もう一度ファイルを開いてください。</translation>
    </message>
    <message>
        <source>The LX62 mixer settings stored in this scene file could not be restored: the stored scene is too large for the LX62. The LX62 keeps its present settings.</source>
        <translation>このシーンファイルに保存された LX62 ミキサーの設定を復元できませんでした。保存されたシーンが LX62 には大きすぎます。LX62 は現在の設定のままです。</translation>
    </message>
    <message>
        <source>The LX62 mixer settings stored in this scene file could not be restored: the stored scene is empty. The LX62 keeps its present settings.</source>
        <translation>このシーンファイルに保存された LX62 ミキサーの設定を復元できませんでした。保存されたシーンが空です。LX62 は現在の設定のままです。</translation>
    </message>
</context>
<context>
    <name>ToolArea</name>
    <message>
        <source>Save changes to %1</source>
        <translation>%1 への変更を保存しますか?</translation>
    </message>
</context>
</TS>
