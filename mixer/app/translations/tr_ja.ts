<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name></name>
    <message>
        <source>Failed to load &quot;%1&quot; document.</source>
        <translation>「%1」ドキュメントを読み込めませんでした。</translation>
    </message>
    <message>
        <source>a PDF viewer</source>
        <translation>PDF ビューアー</translation>
    </message>
    <message>
        <source>a program for this kind of file</source>
        <translation>この種類のファイルを開くプログラム</translation>
    </message>
    <message>
        <source>Opening it needs %1 and xdg-open, the desktop&apos;s opener, which is not installed (on Debian: sudo apt-get install xdg-utils%2).</source>
        <translation>開くには %1 と、デスクトップでファイルを開く xdg-open が必要ですが、xdg-open がインストールされていません (Debian では: sudo apt-get install xdg-utils%2)。</translation>
    </message>
    <message>
        <source>Opening it needs %1 that xdg-open, the desktop&apos;s opener, can start%2.</source>
        <translation>開くには、デスクトップでファイルを開く xdg-open から起動できる %1 が必要です%2。</translation>
    </message>
    <message>
        <source>The file is %1</source>
        <translation>ファイルの場所: %1</translation>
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
    <message>
        <source>The LX62 went away before it took the mixer settings of the scene last recalled, and they cannot be sent to it again. The LX62 keeps the settings it has.</source>
        <translation>最後に呼び出したシーンのミキサー設定を LX62 が受け取る前に接続が切れたため、設定を再送できません。LX62 は現在の設定のままです。</translation>
    </message>
    <message>
        <source>The LX62 went away before it took the mixer settings of the scene last recalled, and it is now used by another application: they were not restored.</source>
        <translation>最後に呼び出したシーンのミキサー設定を LX62 が受け取る前に接続が切れ、LX62 は現在ほかのアプリケーションが使用中です。設定は復元されませんでした。</translation>
    </message>
</context>
<context>
    <name>ConfirmUpdate</name>
    <message>
        <source>Internet connection error. Check that your computer is correctly connected to the Internet, or try again after a while.</source>
        <translation>インターネット接続エラーです。コンピューターがインターネットに正しく接続されているか確認するか、しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Failed to read the update list.
The list the server sent is too large to be an update list. Try again after a while.</source>
        <translation>アップデートリストを読み込めませんでした。
サーバーから送られたリストが大きすぎるため、アップデートリストとして扱えません。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Checking new software...</source>
        <translation>新しいソフトウェアを確認しています...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Your software is the latest version.</source>
        <translation>お使いのソフトウェアは最新バージョンです。</translation>
    </message>
    <message>
        <source>Download completed.</source>
        <translation>ダウンロードが完了しました。</translation>
    </message>
    <message>
        <source>The update list offered nothing this program may fetch.</source>
        <translation>アップデートリストには、このプログラムが取得できるものがありませんでした。</translation>
    </message>
</context>
<context>
    <name>ConfirmUpdateDialog</name>
    <message>
        <source>Confirm Update</source>
        <translation>アップデートの確認</translation>
    </message>
    <message>
        <source>Found new version !</source>
        <translation>新しいバージョンが見つかりました!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>リリースノート</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Download to</source>
        <translation>ダウンロード先</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Before updating, refer to the release notes to check that your computer satisfies the system requirements. </source>
        <translation>アップデートの前に、リリースノートを参照して、お使いのコンピューターが動作環境を満たしていることを確認してください。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>ConfirmUpdateDlg</name>
    <message>
        <source>The %1 cannot be updated automatically. Refer to the installation guide or release notes to update the %1 manually</source>
        <translation>%1 は自動ではアップデートできません。インストールガイドまたはリリースノートを参照して、%1 を手動でアップデートしてください</translation>
    </message>
    <message>
        <source>The %1 also needs to be updated.</source>
        <translation>%1 もアップデートする必要があります。</translation>
    </message>
    <message>
        <source>The %1 needs to be updated in advance. After the update, the %2 can be updated by opening this screen.</source>
        <translation>先に %1 をアップデートする必要があります。アップデート後にこの画面を開くと、%2 をアップデートできます。</translation>
    </message>
    <message>
        <source>The folder %1 
doesn&apos;t exist.</source>
        <translation>フォルダー %1 
が存在しません。</translation>
    </message>
</context>
<context>
    <name>Decompress</name>
    <message>
        <source>Failed to extract.
The file %1 holds an entry that may not be extracted (%2).</source>
        <translation>展開できませんでした。
ファイル %1 に、展開してはならない項目が含まれています (%2)。</translation>
    </message>
    <message>
        <source>Failed to extract.
The file %1 could not be unpacked to the disk (%2).</source>
        <translation>展開できませんでした。
ファイル %1 をディスクに展開できませんでした (%2)。</translation>
    </message>
    <message>
        <source>Failed to extract.
The file %1 unpacks to more data than allowed.</source>
        <translation>展開できませんでした。
ファイル %1 を展開すると、許容量を超えるデータになります。</translation>
    </message>
    <message>
        <source>Failed to extract.
There is not enough free space on the disk for the contents of the file %1.</source>
        <translation>展開できませんでした。
ファイル %1 の内容を展開するための空き容量がディスクにありません。</translation>
    </message>
    <message>
        <source>Could not create directory.</source>
        <translation>フォルダーを作成できませんでした。</translation>
    </message>
    <message>
        <source>Failed to extract.
The file %1 is corrupted. Try to download again.</source>
        <translation>展開できませんでした。
ファイル %1 は壊れています。もう一度ダウンロードしてください。</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Network error.
Check that your computer is correctly connected to the Internet, or try again after a while.</source>
        <translation>ネットワークエラーです。
コンピューターがインターネットに正しく接続されているか確認するか、しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Internet connection error. Check that your computer is correctly connected to the Internet, or try again after a while.</source>
        <translation>インターネット接続エラーです。コンピューターがインターネットに正しく接続されているか確認するか、しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>ダウンロードしています...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Failed to write file (%1).</source>
        <translation>ファイルを書き込めませんでした (%1)。</translation>
    </message>
    <message>
        <source>Disk is full.</source>
        <translation>ディスクの空き容量がありません。</translation>
    </message>
    <message>
        <source> already exists.
Do you want to overwrite it?</source>
        <translation> は既に存在します。
上書きしますか?</translation>
    </message>
    <message>
        <source>The download was not saved.</source>
        <translation>ダウンロードしたファイルは保存されませんでした。</translation>
    </message>
</context>
<context>
    <name>EffectWindow</name>
    <message>
        <source>Preset File (*.vstpreset)</source>
        <translation>プリセットファイル (*.vstpreset)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>This preset file doesn&apos;t match effect type.</source>
        <translation>このプリセットファイルはエフェクトの種類と一致しません。</translation>
    </message>
    <message>
        <source>Failed to load preset file.</source>
        <translation>プリセットファイルを読み込めませんでした。</translation>
    </message>
    <message>
        <source>Load Preset</source>
        <translation>プリセットの読み込み</translation>
    </message>
    <message>
        <source>Save Preset</source>
        <translation>プリセットの保存</translation>
    </message>
    <message>
        <source>Failed to save preset file.</source>
        <translation>プリセットファイルを保存できませんでした。</translation>
    </message>
    <message>
        <source> already exists.
Do you want to overwrite it?</source>
        <translation> は既に存在します。
上書きしますか?</translation>
    </message>
</context>
<context>
    <name>FirmUpdater</name>
    <message>
        <source>The system starts the %1 firmware update.&lt;BR&gt;&lt;BR&gt;Close other applications before updating.&lt;BR&gt;&lt;B&gt;While updating, make sure to never turn off the power of the %1 or unplug the cables.&lt;/B&gt;</source>
        <translation>%1 のファームウェアアップデートを開始します。&lt;BR&gt;&lt;BR&gt;アップデートの前に、ほかのアプリケーションを終了してください。&lt;BR&gt;&lt;B&gt;アップデート中は、%1 の電源を切ったり、ケーブルを抜いたりしないでください。&lt;/B&gt;</translation>
    </message>
    <message>
        <source>the file changed after it was checked</source>
        <translation>ファイルが確認後に変更されました</translation>
    </message>
</context>
<context>
    <name>ImportSceneDlg</name>
    <message>
        <source>Parameter is modified.
OK?</source>
        <translation>パラメーターが変更されています。
よろしいですか?</translation>
    </message>
</context>
<context>
    <name>ItemDelegate</name>
    <message>
        <source>Release Notes</source>
        <translation>リリースノート</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>The signature of %1 could not be verified, so it was not started.
Download the update again.</source>
        <translation>%1 の署名を検証できなかったため、起動しませんでした。
アップデートをもう一度ダウンロードしてください。</translation>
    </message>
    <message>
        <source>%1 could not be started (%2).</source>
        <translation>%1 を起動できませんでした (%2)。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Cannot use USB port; it is being used by another application.</source>
        <translation>USB ポートを使用できません。他のアプリケーションが使用中です。</translation>
    </message>
    <message>
        <source>Failed to write file (%1).</source>
        <translation>ファイルを書き込めませんでした (%1)。</translation>
    </message>
    <message>
        <source>The file could not be read at start-up and was left as it is.</source>
        <translation>起動時にファイルを読み込めなかったため、ファイルはそのままにしてあります。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2).
It is left as it is, and the settings of this run will not be saved.</source>
        <translation>設定ファイル %1 を読み込めません (%2)。
ファイルはそのままにしてあり、今回の設定は保存されません。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2).
It was kept as %3, and the default settings are used.</source>
        <translation>設定ファイル %1 を読み込めません (%2)。
ファイルは %3 として残し、初期設定を使用します。</translation>
    </message>
    <message>
        <source>The scene memories in the settings file %1 cannot be read (%2).
They are kept in the file as they are, and the scene list starts empty.</source>
        <translation>設定ファイル %1 のシーンメモリーを読み込めません (%2)。
シーンメモリーはファイル内にそのまま残し、シーンリストは空の状態で始まります。</translation>
    </message>
    <message>
        <source>The settings file %1 holds %2, which no scene memory takes.
They were left out, and the other scenes are used.</source>
        <translation>設定ファイル %1 には、どのシーンメモリーにも入らない %2 があります。
それらは除外し、ほかのシーンを使用します。</translation>
    </message>
    <message>
        <source>The scene memories are kept until the program closes, and written again at the next change.</source>
        <translation>シーンメモリーはプログラムを閉じるまで保持され、次の変更時に再度書き込まれます。</translation>
    </message>
    <message>
        <source>Cannot use USB port: the device hand-over cannot be set up (%1).</source>
        <translation>USB ポートを使用できません。デバイスの受け渡しを準備できません (%1)。</translation>
    </message>
    <message>
        <source>The scene memories and view settings of this session were not saved.</source>
        <translation>このセッションのシーンメモリーと表示設定は保存されませんでした。</translation>
    </message>
    <message>
        <source>The window places and folders of this session were not kept.</source>
        <translation>このセッションのウィンドウの位置とフォルダーは保存されませんでした。</translation>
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
    <name>OutputUnit</name>
    <message>
        <source>Copy Mix %1 settings to Mix %2 settings?</source>
        <translation>Mix %1 の設定を Mix %2 にコピーしますか?</translation>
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
    <message>
        <source>This scene file holds %1, which no scene memory takes.
They were left out, and the other scenes are used.</source>
        <translation>このシーンファイルには、どのシーンメモリーにも入らない %1 があります。
それらは除外し、ほかのシーンを使用します。</translation>
    </message>
    <message>
        <source>scenes numbered %1</source>
        <translation>番号 %1 のシーン</translation>
    </message>
    <message>
        <source>scenes without a number</source>
        <translation>番号のないシーン</translation>
    </message>
    <message>
        <source>%1 and scenes without a number</source>
        <translation>%1 と番号のないシーン</translation>
    </message>
    <message>
        <source> already exists.
Do you want to overwrite it?</source>
        <translation> は既に存在します。
上書きしますか?</translation>
    </message>
    <message>
        <source>Failed to write file (%1).</source>
        <translation>ファイルを書き込めませんでした (%1)。</translation>
    </message>
</context>
<context>
    <name>SetupData</name>
    <message>
        <source>Not enough FX resources.</source>
        <translation>エフェクトのリソースが足りません。</translation>
    </message>
</context>
<context>
    <name>SetupView</name>
    <message>
        <source>Could not start Control Panel.</source>
        <translation>コントロールパネルを起動できませんでした。</translation>
    </message>
</context>
<context>
    <name>ToolArea</name>
    <message>
        <source>Save changes to %1</source>
        <translation>%1 への変更を保存しますか?</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Import Scene</source>
        <translation>シーンのインポート(&amp;I)</translation>
    </message>
    <message>
        <source>Initialize &amp;All Scenes</source>
        <translation>すべてのシーンを初期化(&amp;A)</translation>
    </message>
    <message>
        <source>Initialize all scenes?</source>
        <translation>すべてのシーンを初期化しますか?</translation>
    </message>
    <message>
        <source>Failed to recall scene</source>
        <translation>シーンを呼び出せませんでした</translation>
    </message>
    <message>
        <source>Waiting for the device to confirm the scene store.</source>
        <translation>デバイスがシーンの保存を確認するのを待っています。</translation>
    </message>
</context>
<context>
    <name>ToolsUpdater</name>
    <message>
        <source>This application will terminate after the %1 installer launches.

Follow the on-screen instructions to install.
(For details, refer to the installation guide included in the compressed file. )</source>
        <translation>%1 のインストーラーが起動したあと、このアプリケーションは終了します。

画面の指示に従ってインストールしてください。
(詳しくは、圧縮ファイルに含まれるインストールガイドを参照してください。)</translation>
    </message>
    <message>
        <source>the file changed after it was checked</source>
        <translation>ファイルが確認後に変更されました</translation>
    </message>
</context>
<context>
    <name>UnzipAction</name>
    <message>
        <source>Extracting...</source>
        <translation>展開しています...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>%1 was downloaded to %2.
It is not a package that can be installed here, so nothing was started.</source>
        <translation>%1 を %2 にダウンロードしました。
この環境でインストールできるパッケージではないため、何も起動していません。</translation>
    </message>
    <message>
        <source>%1 was downloaded to %2 and extracted to %3.
It holds no installer that can be started here, so nothing was started.</source>
        <translation>%1 を %2 にダウンロードし、%3 に展開しました。
この環境で起動できるインストーラーが含まれていないため、何も起動していません。</translation>
    </message>
</context>
<context>
    <name>UpdateItemList</name>
    <message>
        <source>Firmware (</source>
        <translation>ファームウェア (</translation>
    </message>
</context>
<context>
    <name>UpdateServices</name>
    <message>
        <source>Failed to load &quot;%1&quot; document.</source>
        <translation>「%1」ドキュメントを読み込めませんでした。</translation>
    </message>
</context>
</TS>
