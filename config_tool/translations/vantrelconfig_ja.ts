<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ConfigDialog</name>
    <message>
        <source>read_config_file error</source>
        <translation>read_config_file error</translation>
    </message>
    <message>
        <source>write_config_file error</source>
        <translation>write_config_file error</translation>
    </message>
    <message>
        <source>Nose up</source>
        <translation>船体を上に回転</translation>
    </message>
    <message>
        <source>Nose down</source>
        <translation>船体を下に回転</translation>
    </message>
    <message>
        <source>Nose left</source>
        <translation>船体を左に回転</translation>
    </message>
    <message>
        <source>Nose right</source>
        <translation>船体を右に回転</translation>
    </message>
    <message>
        <source>Main engine</source>
        <translation>推進エンジン</translation>
    </message>
    <message>
        <source>Brake engine</source>
        <translation>ブレーキエンジン</translation>
    </message>
    <message>
        <source>Forced retire</source>
        <translation>強制リタイヤ</translation>
    </message>
    <message>
        <source>Display mode</source>
        <translation>表示モード</translation>
    </message>
    <message>
        <source>Image quality</source>
        <translation>画質設定</translation>
    </message>
    <message>
        <source>Camera (drawing range)</source>
        <translation>カメラ設定（描画範囲）</translation>
    </message>
    <message>
        <source>Key assignment</source>
        <translation>キー割り当て</translation>
    </message>
    <message>
        <source>Music and effects</source>
        <translation>BGM・効果音</translation>
    </message>
    <message>
        <source>Play in a window or on the full screen.</source>
        <translation>フルスクリーンもしくはウィンドウ表示を選択します。</translation>
    </message>
    <message>
        <source>Softens jagged pixel edges. Turning it on raises the drawing load.</source>
        <translation>ピクセル表示をソフトにします。ONにすると描画負荷が高くなります。</translation>
    </message>
    <message>
        <source>1000m</source>
        <translation>1000m</translation>
    </message>
    <message>
        <source>4000m</source>
        <translation>4000m</translation>
    </message>
    <message>
        <source>Sets how far the camera draws. The farther it draws, the higher the load.</source>
        <translation>カメラの描画範囲を設定します。描画範囲が大きいほど負荷が大きくなります。</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>キーボード</translation>
    </message>
    <message>
        <source>Joypad</source>
        <translation>JOYパッド</translation>
    </message>
    <message>
        <source>Assigns the race controls.</source>
        <translation>レース中の操作キー割り当てを行います。</translation>
    </message>
    <message>
        <source>Each control can be assigned on the keyboard and on the pad.</source>
        <translation>キーボードとゲームパッド双方に、操作キーの割り当てが行えます。</translation>
    </message>
    <message>
        <source>Forced retire in a race returns you to the game menu at once, and a retirement fine is charged.</source>
        <translation>レース中に強制リタイヤボタンを押すと、すぐにゲームメニューに戻れます。その場合、リタイヤによる罰金が発生します。</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>BGM</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>効果音</translation>
    </message>
    <message>
        <source>Sets the volume of the music and the sound effects.</source>
        <translation>BGMと効果音の大きさを設定します。</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>↑ｷｰ</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>↓ｷｰ</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>←ｷｰ</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>→ｷｰ</translation>
    </message>
    <message>
        <source>Button %1</source>
        <translation>%1 ﾎﾞﾀﾝ</translation>
    </message>
    <message>
        <source>VantrelConfig</source>
        <translation>VantrelConfig</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>ウィンドウ</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>フルスクリーン</translation>
    </message>
    <message>
        <source>Anti-aliasing</source>
        <translation>アンチエイリアス</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;About vantrelConfigMfc...</source>
        <translation>バージョン情報 vantrelConfigMfc(&amp;A)...</translation>
    </message>
    <message>
        <source>Start with these settings</source>
        <translation>この設定でゲーム開始</translation>
    </message>
    <message>
        <source>1x</source>
        <translation>1倍</translation>
    </message>
    <message>
        <source>1.5x</source>
        <translation>1.5倍</translation>
    </message>
    <message>
        <source>2x</source>
        <translation>2倍</translation>
    </message>
    <message>
        <source>Largest</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Window size: the picture enlarged 1x, 1.5x or 2x, or as large as the screen holds.</source>
        <translation>ウィンドウの大きさ：画面を1倍・1.5倍・2倍、または画面に収まる最大の大きさで表示します。</translation>
    </message>
    <message>
        <source>Also without a graphics card</source>
        <translation>グラフィックカードがなくても使用</translation>
    </message>
    <message>
        <source>Without a graphics card (software OpenGL) anti-aliasing about halves the frame rate, so the game draws without it there unless this box is ticked.</source>
        <translation>グラフィックカードがない環境（ソフトウェアOpenGL）ではアンチエイリアスでフレームレートが約半分になるため、ここにチェックがない限り使用しません。</translation>
    </message>
    <message>
        <source>The settings were not saved: there is no room left on the disk. The settings file was left as it was.</source>
        <translation>設定を保存できませんでした。ディスクに空きがありません。設定ファイルは元のままです。</translation>
    </message>
    <message>
        <source>The settings were not saved: something other than a file (a folder, a named pipe or a device) stands where the settings file belongs. It was left as it was.</source>
        <translation>設定を保存できませんでした。設定ファイルの場所にファイル以外のもの（フォルダ、名前付きパイプ、デバイス）があります。それには手を加えていません。</translation>
    </message>
    <message>
        <source>The settings were not saved: the settings file or its folder may not be written. The settings file was left as it was.</source>
        <translation>設定を保存できませんでした。設定ファイルまたはそのフォルダに書き込む権限がありません。設定ファイルは元のままです。</translation>
    </message>
    <message>
        <source>The settings were not saved: the settings file could not be written. It was left as it was.</source>
        <translation>設定を保存できませんでした。設定ファイルに書き込めません。設定ファイルは元のままです。</translation>
    </message>
    <message>
        <source>Settings file: %1</source>
        <translation>設定ファイル: %1</translation>
    </message>
    <message>
        <source>Drive mode</source>
        <translation>操作モード変更</translation>
    </message>
    <message>
        <source>The nose turns four ways; the main and brake engines fire on their own keys.</source>
        <translation>船体操作には、上下左右に船首移動する操作と、推進・ブレーキエンジンを噴射する操作があります。</translation>
    </message>
    <message>
        <source>Drive mode switches between MANUAL and ASSISTED, where steering fires both engines too.</source>
        <translation>操作モード変更で、MANUALと、旋回で両エンジンも噴射するASSISTEDを切り替えます。</translation>
    </message>
    <message>
        <source>%1 does not fit this screen: the window is limited to %2 x %3.</source>
        <translation>%1は画面に収まらないため、ウィンドウは%2×%3になります。</translation>
    </message>
</context>
<context>
    <name>DesktopToolPlatform</name>
    <message>
        <source>Vantrel Error</source>
        <translation>Vantrel Error</translation>
    </message>
</context>
</TS>
