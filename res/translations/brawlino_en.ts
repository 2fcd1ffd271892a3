<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Brawlino</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brawlino Version 1.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fight game for two players</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(c) The Brawlino makers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CArtwork</name>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+Prog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>START</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PAUSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FINISH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEP</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDialogPrompts</name>
    <message>
        <source>Folder of program files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brawlino replays (*.brawlreplay)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brawlino program text (*.brawl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brawlino programs (*.prg *.brawl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFindCounterDialog</name>
    <message>
        <source>Find Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching for a program that beats the other player&apos;s...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use This Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping: the best program so far will be offered...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generation %1: the best so far has games %2 and hits %3 against the other player&apos;s programs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As player %1 it wins %2 : %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As player %1 it loses %2 : %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As player %1 it draws %2 : %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found in %1 generations.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CGamePanel</name>
    <message>
        <source>SCORE:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Man1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Man2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAMES:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attack Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return To Original Body State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If - Condition of opponent Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Descendant Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>trunk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>neck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>head</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front upper arm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front forearm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rear upper arm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rear forearm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rear hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front thigh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front shin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front foot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rear thigh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rear shin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rear foot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a body part to pick it for Add Move; double-click to put it into the selected cell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picked: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step: one tick of the paused bout (F10)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CHelpDlg</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A move is a body part followed by a kind; an IF is the IF picture, a body part of the opponent and the state it tests. Hold the mouse over a cell to read what it means.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The buttons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 starts a bout (it reads %2 while the bout runs); %5 holds it and %6 runs one tick at a time; %7 ends it. %3+ adds a move after the selected one and %3- deletes it; %4+ adds a program beside the selected one, +%4 adds a descendant program under it and %4- deletes it. The kind buttons set the selected cell&apos;s kind; a body part picked in the arena goes into the selected cell with a double click.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How a bout ends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A bout ends by itself when a player&apos;s programs have nothing left to run, or when you press %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How hits are scored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A move that makes a fighter strike the opponent&apos;s trunk, neck or head scores one hit for that fighter. The hits of the bout show under SCORE: and in the status line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How games are counted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When a bout ends, the player with more hits wins one game; equal hits win no game. The games show under GAMES: and count for as long as the game runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing with the keyboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a program view, or reach it with Tab, to give it the keyboard. The arrow keys move the selected cell; Insert adds a move and Delete deletes it; the keys A, B, K, U, D, R and I set the kind (attack, back, block, up, down, return, IF); Page Up and Page Down change the body part of the selected cell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playing over the network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Game &gt; Host Network Game lets a player on another machine join your game as Player 2 with their own programs, with the join code it shows; others watch with the watch code. Each player edits only their own programs, and Start, Pause, Step and Finish work from either side. Game &gt; End Network Game goes on alone.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CHostNetDialog</name>
    <message>
        <source>Host Network Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You play Player 1 with your own programs; the one who joins plays Player 2 with theirs. Others may watch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Spectators at most:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CJoinNetDialog</name>
    <message>
        <source>Watch Network Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch a bout hosted on another machine: its address and the watch code its host gave you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watch code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join Network Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Player 2 with your own programs in a game hosted on another machine: its address and the join code its host gave you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Join code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Host and port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the last change of the active player&apos;s programs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo the change undone last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Program	Ctrl+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the selected program with its descendants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste Program	Ctrl+V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the copied program after the selected program&apos;s siblings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program is selected to copy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program %1 copied with its descendants.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program pasted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard holds no program to paste.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing pasted: the selected program&apos;s parent is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing pasted: a set holds at most 65,535 programs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score: %1 : %2 , Games: %3 : %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neither player&apos;s program had anything to run (no top-level program could start: each begins with an IF that does not hold), so the bout ended at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player %1&apos;s program had nothing to run (no top-level program could start: each begins with an IF that does not hold), so the bout ended at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open program1	Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open program for Player1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open program2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open program for Player2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save program1	Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save program for Player1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save program2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save program for Player2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start Game	Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start New Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pause Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Finish Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Speed &amp;1	Ctrl+1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fast Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Speed &amp;2	Ctrl+2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Slow Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Speed &amp;3	Ctrl+3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Slowest Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Speed &amp;0	Ctrl+0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Maximum Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status &amp;Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help	F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help on how to use the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Brawlino...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the window in another language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open S&amp;ample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a sample opponent for Player2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No samples found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press START GAME to watch the default programs fight; F1 explains the rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tournament...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play every program of a folder against every other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Counter...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let the computer write a program that beats the other player&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 are now the computer&apos;s counter-program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;Replay...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the last bout as a replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open R&amp;eplay...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a replay and show it on the timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;tep	F10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run one tick of the paused bout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open %1: %2.
Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xport Program Text...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the active player&apos;s programs as program text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused: Step (F10) runs one tick, Pause goes on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tick %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player %1 wins %2 : %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REPLAY %1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: Start or Finish returns to your programs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No bout has been played yet: there is no replay to save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a program set is too large for a replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The replay could not be saved to %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer is writing Player 2&apos;s programs against yours: %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Co&amp;mputer Opponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let the computer write Player 2&apos;s programs against yours before each bout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2&apos;s programs are yours to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Easy: 1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before each bout the computer writes Player 2&apos;s programs in 1 second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Medium: 5 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before each bout the computer writes Player 2&apos;s programs in 5 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hard: 20 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before each bout the computer writes Player 2&apos;s programs in 20 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer stopped writing: Player 2&apos;s programs are as they were.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Easy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2: the computer, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer is writing Player 2&apos;s programs against yours...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2&apos;s programs are the computer&apos;s, written in %1 generations against yours. Undo in Player 2&apos;s view brings the earlier ones back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set body part &quot;%1&quot; in program %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add move in program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add program beside program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add descendant program under program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete move in program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set kind &quot;%1&quot; in program %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undone: the last change in program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to redo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redone: the last change in program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paste program beside program %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Move	Ins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a move after the selected one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete Move	Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attack	A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attack Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back	B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block	K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up	U</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down	D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return	R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return To Original Body State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF	I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If - Condition of opponent Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Body Part	PgDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the next body part into the selected cell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous Body Part	PgUp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the previous body part into the selected cell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Host Network Game...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let a player on another machine join your game as Player 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Join Network Game...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Player 2 with your programs in a game hosted on another machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Watch Network Game...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch a bout hosted on another machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;End Network Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave the network game and play on your own</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A spectator only watches: the players start and stop the bout.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A spectator only watches: nothing of the players&apos; programs changes here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In a network game each player changes only their own programs, on their own machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game could not be hosted on port %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No network game is going on.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNetCodesDialog</name>
    <message>
        <source>Network Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This game is hosted on port %1. Tell the other player an address and the join code; spectators get the watch code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Addresses:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch code:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNetGame</name>
    <message>
        <source>Player 2 has left; waiting for them to come back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2 is back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The host has left the network game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sets differed from the host&apos;s; fetched them whole again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not get into the network game at %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to %1 was lost; trying again (%2 of %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The host at %1 did not come back; End Network Game to play on alone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network game has ended; you play on your own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tick %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hosting a network game on port %1: join code %2, watch code %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playing as Player 2 in the network game at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watching the network game at %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPlayersFiles</name>
    <message>
        <source>Player %1&apos;s programs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be saved to %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open %1: %2.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a file and was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file was kept as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no free name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It could not be moved aside (%1) and was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 no longer exists and was removed from the recent files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open %1: %2.
%3 were left as they were.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close anyway and lose the changes?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimeline</name>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play the bout from the tick shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticks of the bout: click or drag, or Left/Right/Home/End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTimelineSlider</name>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTournamentDialog</name>
    <message>
        <source>Tournament: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gathering the programs...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>draws</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>losses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hits for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hits against</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>player 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>player 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hits 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hits 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>winner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds fewer than two program files that load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 bouts played</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bouts between %2 programs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled after %1 bouts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out, as they do not load whole: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CellMeaning</name>
    <message>
        <source>attack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is attacking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is drawn back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is blocking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is in its original state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program %1, cell %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileTexts</name>
    <message>
        <source>cut short after %1 of %2 programs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut short before the program count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a program file (empty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a program file (first byte %1, expected %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read error after %1 of %2 programs (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read error (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>close failed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too large for a program file (more than 65535 programs, descendants or cells)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot create (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write failed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot replace (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read folder (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>holds no .prg file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
