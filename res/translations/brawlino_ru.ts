<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Brawlino</source>
        <translation>О программе Brawlino</translation>
    </message>
    <message>
        <source>Brawlino Version 1.0</source>
        <translation>Brawlino, версия 1.0</translation>
    </message>
    <message>
        <source>A fight game for two players</source>
        <translation>Игра-поединок для двоих</translation>
    </message>
    <message>
        <source>(c) The Brawlino makers</source>
        <translation>(c) Создатели Brawlino</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>Почта:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>CArtwork</name>
    <message>
        <source>Move</source>
        <translation>Ход</translation>
    </message>
    <message>
        <source>Prog</source>
        <translation>Прог</translation>
    </message>
    <message>
        <source>+Prog</source>
        <translation>+Прог</translation>
    </message>
    <message>
        <source>START</source>
        <translation>НАЧАТЬ</translation>
    </message>
    <message>
        <source>GAME</source>
        <translation>БОЙ</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>ИДЁТ</translation>
    </message>
    <message>
        <source>PAUSE</source>
        <translation>ПАУЗА</translation>
    </message>
    <message>
        <source>FINISH</source>
        <translation>КОНЕЦ</translation>
    </message>
    <message>
        <source>STEP</source>
        <translation>ШАГ</translation>
    </message>
</context>
<context>
    <name>CDialogPrompts</name>
    <message>
        <source>Folder of program files</source>
        <translation>Папка с файлами программ</translation>
    </message>
    <message>
        <source>Brawlino replays (*.brawlreplay)</source>
        <translation>Записи боёв Brawlino (*.brawlreplay)</translation>
    </message>
    <message>
        <source>Brawlino program text (*.brawl)</source>
        <translation>Тексты программ Brawlino (*.brawl)</translation>
    </message>
    <message>
        <source>Brawlino programs (*.prg *.brawl)</source>
        <translation>Программы Brawlino (*.prg *.brawl)</translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation>Все равно закрыть</translation>
    </message>
</context>
<context>
    <name>CFindCounterDialog</name>
    <message>
        <source>Find Counter</source>
        <translation>Поиск контрпрограммы</translation>
    </message>
    <message>
        <source>Searching for a program that beats the other player&apos;s...</source>
        <translation>Идёт поиск программы, которая побеждает программу другого игрока...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Use This Program</source>
        <translation>Взять эту программу</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Отказаться</translation>
    </message>
    <message>
        <source>Stopping: the best program so far will be offered...</source>
        <translation>Остановка: будет предложена лучшая программа, найденная к этому моменту...</translation>
    </message>
    <message>
        <source>Generation %1: the best so far has games %2 and hits %3 against the other player&apos;s programs.</source>
        <translation>Поколение %1: у лучшей пока программы игры %2 и удары %3 против программ другого игрока.</translation>
    </message>
    <message>
        <source>As player %1 it wins %2 : %3.</source>
        <translation>Как игрок %1 она побеждает %2 : %3.</translation>
    </message>
    <message>
        <source>As player %1 it loses %2 : %3.</source>
        <translation>Как игрок %1 она проигрывает %2 : %3.</translation>
    </message>
    <message>
        <source>As player %1 it draws %2 : %3.</source>
        <translation>Как игрок %1 она играет вничью %2 : %3.</translation>
    </message>
    <message>
        <source>Found in %1 generations.</source>
        <translation>Найдена за поколений: %1.</translation>
    </message>
</context>
<context>
    <name>CGamePanel</name>
    <message>
        <source>SCORE:</source>
        <translation>СЧЕТ:</translation>
    </message>
    <message>
        <source>Man1</source>
        <translation>Боец1</translation>
    </message>
    <message>
        <source>Man2</source>
        <translation>Боец2</translation>
    </message>
    <message>
        <source>GAMES:</source>
        <translation>ИГРЫ:</translation>
    </message>
    <message>
        <source>Attack Move</source>
        <translation>Удар / шаг вперед</translation>
    </message>
    <message>
        <source>Back Move</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Block Move</source>
        <translation>Блок</translation>
    </message>
    <message>
        <source>Up Move</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Down Move</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Return To Original Body State</source>
        <translation>Вернуться в исходное положение</translation>
    </message>
    <message>
        <source>If - Condition of opponent Move</source>
        <translation>IF - условие на действие противника</translation>
    </message>
    <message>
        <source>Add Move</source>
        <translation>Добавить действие</translation>
    </message>
    <message>
        <source>Add Program</source>
        <translation>Добавить программу</translation>
    </message>
    <message>
        <source>Add Descendant Program</source>
        <translation>Добавить подпрограмму</translation>
    </message>
    <message>
        <source>Delete Move</source>
        <translation>Удалить действие</translation>
    </message>
    <message>
        <source>Delete Program</source>
        <translation>Удалить программу</translation>
    </message>
    <message>
        <source>Start Game</source>
        <translation>Начать бой</translation>
    </message>
    <message>
        <source>Pause Game</source>
        <translation>Приостановить бой</translation>
    </message>
    <message>
        <source>Finish Game</source>
        <translation>Закончить бой</translation>
    </message>
    <message>
        <source>trunk</source>
        <translation>туловище</translation>
    </message>
    <message>
        <source>neck</source>
        <translation>шея</translation>
    </message>
    <message>
        <source>head</source>
        <translation>голова</translation>
    </message>
    <message>
        <source>front upper arm</source>
        <translation>передняя рука, плечо</translation>
    </message>
    <message>
        <source>front forearm</source>
        <translation>передняя рука, предплечье</translation>
    </message>
    <message>
        <source>front hand</source>
        <translation>передняя рука, кулак</translation>
    </message>
    <message>
        <source>rear upper arm</source>
        <translation>задняя рука, плечо</translation>
    </message>
    <message>
        <source>rear forearm</source>
        <translation>задняя рука, предплечье</translation>
    </message>
    <message>
        <source>rear hand</source>
        <translation>задняя рука, кулак</translation>
    </message>
    <message>
        <source>front thigh</source>
        <translation>передняя нога, бедро</translation>
    </message>
    <message>
        <source>front shin</source>
        <translation>передняя нога, голень</translation>
    </message>
    <message>
        <source>front foot</source>
        <translation>передняя нога, стопа</translation>
    </message>
    <message>
        <source>rear thigh</source>
        <translation>задняя нога, бедро</translation>
    </message>
    <message>
        <source>rear shin</source>
        <translation>задняя нога, голень</translation>
    </message>
    <message>
        <source>rear foot</source>
        <translation>задняя нога, стопа</translation>
    </message>
    <message>
        <source>Click a body part to pick it for Add Move; double-click to put it into the selected cell</source>
        <translation>Щелкните часть тела, чтобы выбрать ее для нового действия; двойной щелчок ставит ее в выделенную клетку</translation>
    </message>
    <message>
        <source>Picked: %1</source>
        <translation>Выбрано: %1</translation>
    </message>
    <message>
        <source>Step: one tick of the paused bout (F10)</source>
        <translation>Шаг: один такт приостановленного боя (F10)</translation>
    </message>
    <message>
        <source>Selected: %1</source>
        <translation>Выделено: %1</translation>
    </message>
</context>
<context>
    <name>CHelpDlg</name>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>The pictures</source>
        <translation>Картинки</translation>
    </message>
    <message>
        <source>A move is a body part followed by a kind; an IF is the IF picture, a body part of the opponent and the state it tests. Hold the mouse over a cell to read what it means.</source>
        <translation>Действие — это часть тела и за ней вид действия; условие — это картинка IF, часть тела противника и проверяемое положение. Наведите указатель мыши на клетку, чтобы прочитать, что она означает.</translation>
    </message>
    <message>
        <source>The buttons</source>
        <translation>Кнопки</translation>
    </message>
    <message>
        <source>%1 starts a bout (it reads %2 while the bout runs); %5 holds it and %6 runs one tick at a time; %7 ends it. %3+ adds a move after the selected one and %3- deletes it; %4+ adds a program beside the selected one, +%4 adds a descendant program under it and %4- deletes it. The kind buttons set the selected cell&apos;s kind; a body part picked in the arena goes into the selected cell with a double click.</source>
        <translation>%1 начинает бой (пока бой идёт, на ней написано %2); %5 приостанавливает его, а %6 выполняет по одному такту; %7 заканчивает бой. %3+ добавляет действие после выделенного, %3- удаляет его; %4+ добавляет программу рядом с выделенной, +%4 добавляет под ней подпрограмму, %4- удаляет её. Кнопки видов действий задают вид выделенной клетки; часть тела, выбранная на арене, ставится в выделенную клетку двойным щелчком.</translation>
    </message>
    <message>
        <source>How a bout ends</source>
        <translation>Как заканчивается бой</translation>
    </message>
    <message>
        <source>A bout ends by itself when a player&apos;s programs have nothing left to run, or when you press %1.</source>
        <translation>Бой заканчивается сам, когда программам одного из игроков больше нечего выполнять, или когда вы нажимаете %1.</translation>
    </message>
    <message>
        <source>How hits are scored</source>
        <translation>Как засчитываются удары</translation>
    </message>
    <message>
        <source>A move that makes a fighter strike the opponent&apos;s trunk, neck or head scores one hit for that fighter. The hits of the bout show under SCORE: and in the status line.</source>
        <translation>Действие, которым боец попадает в туловище, шею или голову противника, приносит этому бойцу один удар. Удары боя видны под надписью СЧЕТ: и в строке состояния.</translation>
    </message>
    <message>
        <source>How games are counted</source>
        <translation>Как считаются игры</translation>
    </message>
    <message>
        <source>When a bout ends, the player with more hits wins one game; equal hits win no game. The games show under GAMES: and count for as long as the game runs.</source>
        <translation>Когда бой заканчивается, игрок, нанёсший больше ударов, выигрывает одну игру; при равном счёте игру не выигрывает никто. Игры видны под надписью ИГРЫ: и считаются, пока программа запущена.</translation>
    </message>
    <message>
        <source>Editing with the keyboard</source>
        <translation>Правка с клавиатуры</translation>
    </message>
    <message>
        <source>Click a program view, or reach it with Tab, to give it the keyboard. The arrow keys move the selected cell; Insert adds a move and Delete deletes it; the keys A, B, K, U, D, R and I set the kind (attack, back, block, up, down, return, IF); Page Up and Page Down change the body part of the selected cell.</source>
        <translation>Щёлкните окно программ или перейдите в него клавишей Tab, чтобы передать ему клавиатуру. Клавиши со стрелками перемещают выделенную клетку; Insert добавляет действие, Delete удаляет его; клавиши A, B, K, U, D, R и I задают вид действия (удар, назад, блок, вверх, вниз, возврат, IF); Page Up и Page Down меняют часть тела в выделенной клетке.</translation>
    </message>
    <message>
        <source>Playing over the network</source>
        <translation>Игра по сети</translation>
    </message>
    <message>
        <source>Game &gt; Host Network Game lets a player on another machine join your game as Player 2 with their own programs, with the join code it shows; others watch with the watch code. Each player edits only their own programs, and Start, Pause, Step and Finish work from either side. Game &gt; End Network Game goes on alone.</source>
        <translation>Игра &gt; Открыть сетевую игру позволяет игроку с другой машины подключиться к вашей игре как игрок 2 со своими программами по показанному коду для игрока; другие смотрят по коду для зрителей. Каждый игрок меняет только свои программы, а «Начать бой», «Пауза», «Шаг» и «Закончить бой» работают с обеих сторон. Игра &gt; Выйти из сетевой игры — играть дальше самому.</translation>
    </message>
</context>
<context>
    <name>CHostNetDialog</name>
    <message>
        <source>Host Network Game</source>
        <translation>Открыть сетевую игру</translation>
    </message>
    <message>
        <source>You play Player 1 with your own programs; the one who joins plays Player 2 with theirs. Others may watch.</source>
        <translation>Вы играете за игрока 1 своими программами; тот, кто подключится, играет за игрока 2 своими. Остальные могут смотреть.</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Порт:</translation>
    </message>
    <message>
        <source>&amp;Spectators at most:</source>
        <translation>&amp;Зрителей не больше:</translation>
    </message>
    <message>
        <source>&amp;Host</source>
        <translation>&amp;Начать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>CJoinNetDialog</name>
    <message>
        <source>Watch Network Game</source>
        <translation>Смотреть сетевую игру</translation>
    </message>
    <message>
        <source>Watch a bout hosted on another machine: its address and the watch code its host gave you.</source>
        <translation>Смотреть бой, который идёт на другой машине: её адрес и код для зрителей, который дал её хозяин.</translation>
    </message>
    <message>
        <source>&amp;Watch code:</source>
        <translation>&amp;Код для зрителей:</translation>
    </message>
    <message>
        <source>&amp;Watch</source>
        <translation>&amp;Смотреть</translation>
    </message>
    <message>
        <source>Join Network Game</source>
        <translation>Подключиться к сетевой игре</translation>
    </message>
    <message>
        <source>Play Player 2 with your own programs in a game hosted on another machine: its address and the join code its host gave you.</source>
        <translation>Играть за игрока 2 своими программами в игре на другой машине: её адрес и код для игрока, который дал её хозяин.</translation>
    </message>
    <message>
        <source>&amp;Join code:</source>
        <translation>&amp;Код для игрока:</translation>
    </message>
    <message>
        <source>&amp;Join</source>
        <translation>&amp;Подключиться</translation>
    </message>
    <message>
        <source>&amp;Host and port:</source>
        <translation>&amp;Машина и порт:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Отменить	Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo the last change of the active player&apos;s programs</source>
        <translation>Отменить последнее изменение программ активного игрока</translation>
    </message>
    <message>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation>&amp;Вернуть	Ctrl+Y</translation>
    </message>
    <message>
        <source>Redo the change undone last</source>
        <translation>Вернуть последнее отменённое изменение</translation>
    </message>
    <message>
        <source>Copy Program	Ctrl+C</source>
        <translation>Копировать программу	Ctrl+C</translation>
    </message>
    <message>
        <source>Copy the selected program with its descendants</source>
        <translation>Копировать выбранную программу вместе с потомками</translation>
    </message>
    <message>
        <source>Paste Program	Ctrl+V</source>
        <translation>Вставить программу	Ctrl+V</translation>
    </message>
    <message>
        <source>Paste the copied program after the selected program&apos;s siblings</source>
        <translation>Вставить скопированную программу после соседних с выбранной</translation>
    </message>
    <message>
        <source>No program is selected to copy.</source>
        <translation>Не выбрана программа для копирования.</translation>
    </message>
    <message>
        <source>Program %1 copied with its descendants.</source>
        <translation>Программа %1 скопирована вместе с потомками.</translation>
    </message>
    <message>
        <source>Program pasted.</source>
        <translation>Программа вставлена.</translation>
    </message>
    <message>
        <source>The clipboard holds no program to paste.</source>
        <translation>В буфере обмена нет программы для вставки.</translation>
    </message>
    <message>
        <source>Nothing pasted: the selected program&apos;s parent is missing.</source>
        <translation>Ничего не вставлено: родителя выбранной программы нет.</translation>
    </message>
    <message>
        <source>Nothing pasted: a set holds at most 65,535 programs.</source>
        <translation>Ничего не вставлено: в наборе не больше 65 535 программ.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Open program</source>
        <translation>Открыть программу</translation>
    </message>
    <message>
        <source>Score: %1 : %2 , Games: %3 : %4</source>
        <translation>Счет: %1 : %2 , Игры: %3 : %4</translation>
    </message>
    <message>
        <source>Neither player&apos;s program had anything to run (no top-level program could start: each begins with an IF that does not hold), so the bout ended at once.</source>
        <translation>Программам обоих игроков нечего было выполнять (ни одна программа верхнего уровня не смогла начаться: каждая начинается с невыполненного условия IF), поэтому бой сразу закончился.</translation>
    </message>
    <message>
        <source>Player %1&apos;s program had nothing to run (no top-level program could start: each begins with an IF that does not hold), so the bout ended at once.</source>
        <translation>Программе игрока %1 нечего было выполнять (ни одна программа верхнего уровня не смогла начаться: каждая начинается с невыполненного условия IF), поэтому бой сразу закончился.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Open program1	Ctrl+O</source>
        <translation>&amp;Открыть программу 1	Ctrl+O</translation>
    </message>
    <message>
        <source>Open program for Player1</source>
        <translation>Открыть программу для игрока 1</translation>
    </message>
    <message>
        <source>&amp;Open program2</source>
        <translation>О&amp;ткрыть программу 2</translation>
    </message>
    <message>
        <source>Open program for Player2</source>
        <translation>Открыть программу для игрока 2</translation>
    </message>
    <message>
        <source>&amp;Save program1	Ctrl+S</source>
        <translation>&amp;Сохранить программу 1	Ctrl+S</translation>
    </message>
    <message>
        <source>Save program for Player1</source>
        <translation>Сохранить программу игрока 1</translation>
    </message>
    <message>
        <source>&amp;Save program2</source>
        <translation>Со&amp;хранить программу 2</translation>
    </message>
    <message>
        <source>Save program for Player2</source>
        <translation>Сохранить программу игрока 2</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>Quit the program</source>
        <translation>Выйти из программы</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Игра</translation>
    </message>
    <message>
        <source>&amp;Start Game	Ctrl+N</source>
        <translation>&amp;Начать бой	Ctrl+N</translation>
    </message>
    <message>
        <source>Start New Game</source>
        <translation>Начать новый бой</translation>
    </message>
    <message>
        <source>&amp;Pause Game</source>
        <translation>&amp;Пауза</translation>
    </message>
    <message>
        <source>Pause Game</source>
        <translation>Приостановить бой</translation>
    </message>
    <message>
        <source>&amp;Finish Game</source>
        <translation>&amp;Закончить бой</translation>
    </message>
    <message>
        <source>Finish Game</source>
        <translation>Закончить бой</translation>
    </message>
    <message>
        <source>Set Speed &amp;1	Ctrl+1</source>
        <translation>Скорость &amp;1	Ctrl+1</translation>
    </message>
    <message>
        <source>Set Fast Speed</source>
        <translation>Быстро</translation>
    </message>
    <message>
        <source>Set Speed &amp;2	Ctrl+2</source>
        <translation>Скорость &amp;2	Ctrl+2</translation>
    </message>
    <message>
        <source>Set Slow Speed</source>
        <translation>Медленно</translation>
    </message>
    <message>
        <source>Set Speed &amp;3	Ctrl+3</source>
        <translation>Скорость &amp;3	Ctrl+3</translation>
    </message>
    <message>
        <source>Set Slowest Speed</source>
        <translation>Очень медленно</translation>
    </message>
    <message>
        <source>Set Speed &amp;0	Ctrl+0</source>
        <translation>Скорость &amp;0	Ctrl+0</translation>
    </message>
    <message>
        <source>Set Maximum Speed</source>
        <translation>Максимальная скорость</translation>
    </message>
    <message>
        <source>Status &amp;Bar</source>
        <translation>&amp;Строка состояния</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Показать или скрыть строку состояния</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;Help	F1</source>
        <translation>&amp;Справка	F1</translation>
    </message>
    <message>
        <source>Help on how to use the program</source>
        <translation>Как пользоваться программой</translation>
    </message>
    <message>
        <source>&amp;About Brawlino...</source>
        <translation>&amp;О программе Brawlino...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Сведения о программе, номер версии и авторские права</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>Show the window in another language</source>
        <translation>Показать окно на другом языке</translation>
    </message>
    <message>
        <source>Open S&amp;ample</source>
        <translation>Открыть &amp;пример</translation>
    </message>
    <message>
        <source>Open a sample opponent for Player2</source>
        <translation>Открыть готового противника для игрока 2</translation>
    </message>
    <message>
        <source>No samples found</source>
        <translation>Примеры не найдены</translation>
    </message>
    <message>
        <source>Press START GAME to watch the default programs fight; F1 explains the rules.</source>
        <translation>Нажмите START GAME, чтобы посмотреть бой программ по умолчанию; F1 объясняет правила.</translation>
    </message>
    <message>
        <source>&amp;Tournament...</source>
        <translation>&amp;Турнир...</translation>
    </message>
    <message>
        <source>Play every program of a folder against every other</source>
        <translation>Сыграть каждую программу из папки против каждой другой</translation>
    </message>
    <message>
        <source>Find &amp;Counter...</source>
        <translation>&amp;Найти контрпрограмму...</translation>
    </message>
    <message>
        <source>Let the computer write a program that beats the other player&apos;s</source>
        <translation>Компьютер напишет программу, которая побеждает программу другого игрока</translation>
    </message>
    <message>
        <source>%1 are now the computer&apos;s counter-program</source>
        <translation>%1 теперь контрпрограмма компьютера</translation>
    </message>
    <message>
        <source>Save &amp;Replay...</source>
        <translation>Сохранить &amp;запись боя...</translation>
    </message>
    <message>
        <source>Save the last bout as a replay</source>
        <translation>Сохранить последний бой как запись</translation>
    </message>
    <message>
        <source>Open R&amp;eplay...</source>
        <translation>Открыть з&amp;апись боя...</translation>
    </message>
    <message>
        <source>Open a replay and show it on the timeline</source>
        <translation>Открыть запись боя и показать её на шкале времени</translation>
    </message>
    <message>
        <source>S&amp;tep	F10</source>
        <translation>&amp;Шаг	F10</translation>
    </message>
    <message>
        <source>Run one tick of the paused bout</source>
        <translation>Выполнить один такт приостановленного боя</translation>
    </message>
    <message>
        <source>Could not open %1: %2.
Nothing was changed.</source>
        <translation>Не удалось открыть %1: %2.
Ничего не изменено.</translation>
    </message>
    <message>
        <source>E&amp;xport Program Text...</source>
        <translation>&amp;Экспорт текста программ...</translation>
    </message>
    <message>
        <source>Save the active player&apos;s programs as program text</source>
        <translation>Сохранить программы активного игрока как текст</translation>
    </message>
    <message>
        <source>Paused: Step (F10) runs one tick, Pause goes on</source>
        <translation>Пауза: Шаг (F10) выполняет один такт, Пауза продолжает бой</translation>
    </message>
    <message>
        <source>Tick %1</source>
        <translation>Такт %1</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Ничья</translation>
    </message>
    <message>
        <source>Player %1 wins %2 : %3</source>
        <translation>Побеждает игрок %1, %2 : %3</translation>
    </message>
    <message>
        <source>REPLAY %1 / %2</source>
        <translation>ЗАПИСЬ %1 / %2</translation>
    </message>
    <message>
        <source>: Start or Finish returns to your programs</source>
        <translation>: «Начать бой» или «Закончить бой» возвращает к вашим программам</translation>
    </message>
    <message>
        <source>No bout has been played yet: there is no replay to save.</source>
        <translation>Ещё не сыграно ни одного боя: сохранять нечего.</translation>
    </message>
    <message>
        <source>a program set is too large for a replay</source>
        <translation>набор программ слишком велик для записи боя</translation>
    </message>
    <message>
        <source>The replay could not be saved to %1: %2.</source>
        <translation>Запись боя не удалось сохранить в %1: %2.</translation>
    </message>
    <message>
        <source>The computer is writing Player 2&apos;s programs against yours: %1%</source>
        <translation>Компьютер пишет программы игрока 2 против ваших: %1%</translation>
    </message>
    <message>
        <source>Co&amp;mputer Opponent</source>
        <translation>Ко&amp;мпьютер-противник</translation>
    </message>
    <message>
        <source>Let the computer write Player 2&apos;s programs against yours before each bout</source>
        <translation>Перед каждым боем компьютер пишет программы игрока 2 против ваших</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>&amp;Выключен</translation>
    </message>
    <message>
        <source>Player 2&apos;s programs are yours to write</source>
        <translation>Программы игрока 2 пишете вы</translation>
    </message>
    <message>
        <source>&amp;Easy: 1 s</source>
        <translation>&amp;Легко: 1 с</translation>
    </message>
    <message>
        <source>Before each bout the computer writes Player 2&apos;s programs in 1 second</source>
        <translation>Перед каждым боем компьютер пишет программы игрока 2 за 1 секунду</translation>
    </message>
    <message>
        <source>&amp;Medium: 5 s</source>
        <translation>&amp;Средне: 5 с</translation>
    </message>
    <message>
        <source>Before each bout the computer writes Player 2&apos;s programs in 5 seconds</source>
        <translation>Перед каждым боем компьютер пишет программы игрока 2 за 5 секунд</translation>
    </message>
    <message>
        <source>&amp;Hard: 20 s</source>
        <translation>&amp;Трудно: 20 с</translation>
    </message>
    <message>
        <source>Before each bout the computer writes Player 2&apos;s programs in 20 seconds</source>
        <translation>Перед каждым боем компьютер пишет программы игрока 2 за 20 секунд</translation>
    </message>
    <message>
        <source>The computer stopped writing: Player 2&apos;s programs are as they were.</source>
        <translation>Компьютер прекратил писать: программы игрока 2 остались прежними.</translation>
    </message>
    <message>
        <source>Easy</source>
        <translation>лёгкий</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>средний</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>трудный</translation>
    </message>
    <message>
        <source>Player 2: the computer, %1</source>
        <translation>Игрок 2: компьютер, %1</translation>
    </message>
    <message>
        <source>The computer is writing Player 2&apos;s programs against yours...</source>
        <translation>Компьютер пишет программы игрока 2 против ваших...</translation>
    </message>
    <message>
        <source>Player 2&apos;s programs are the computer&apos;s, written in %1 generations against yours. Undo in Player 2&apos;s view brings the earlier ones back.</source>
        <translation>Программы игрока 2 написаны компьютером против ваших (поколений: %1). Отмена в окне игрока 2 возвращает прежние.</translation>
    </message>
    <message>
        <source>set body part &quot;%1&quot; in program %2</source>
        <translation>часть тела «%1» в программе %2</translation>
    </message>
    <message>
        <source>add move in program %1</source>
        <translation>добавление действия в программе %1</translation>
    </message>
    <message>
        <source>add program beside program %1</source>
        <translation>добавление программы рядом с программой %1</translation>
    </message>
    <message>
        <source>add descendant program under program %1</source>
        <translation>добавление подпрограммы под программой %1</translation>
    </message>
    <message>
        <source>delete move in program %1</source>
        <translation>удаление действия в программе %1</translation>
    </message>
    <message>
        <source>delete program %1</source>
        <translation>удаление программы %1</translation>
    </message>
    <message>
        <source>set kind &quot;%1&quot; in program %2</source>
        <translation>вид действия «%1» в программе %2</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>Отменять нечего.</translation>
    </message>
    <message>
        <source>Undone: the last change in program %1</source>
        <translation>Отменено: последнее изменение в программе %1</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Отменено: %1</translation>
    </message>
    <message>
        <source>Nothing to redo.</source>
        <translation>Возвращать нечего.</translation>
    </message>
    <message>
        <source>Redone: the last change in program %1</source>
        <translation>Возвращено: последнее изменение в программе %1</translation>
    </message>
    <message>
        <source>Redone: %1</source>
        <translation>Возвращено: %1</translation>
    </message>
    <message>
        <source>paste program beside program %1</source>
        <translation>вставка программы рядом с программой %1</translation>
    </message>
    <message>
        <source>Add &amp;Move	Ins</source>
        <translation>Добавить &amp;действие	Ins</translation>
    </message>
    <message>
        <source>Add a move after the selected one</source>
        <translation>Добавить действие после выделенного</translation>
    </message>
    <message>
        <source>&amp;Delete Move	Del</source>
        <translation>&amp;Удалить действие	Del</translation>
    </message>
    <message>
        <source>Delete the selected move</source>
        <translation>Удалить выделенное действие</translation>
    </message>
    <message>
        <source>Attack	A</source>
        <translation>Удар	A</translation>
    </message>
    <message>
        <source>Attack Move</source>
        <translation>Удар / шаг вперед</translation>
    </message>
    <message>
        <source>Back	B</source>
        <translation>Назад	B</translation>
    </message>
    <message>
        <source>Back Move</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Block	K</source>
        <translation>Блок	K</translation>
    </message>
    <message>
        <source>Block Move</source>
        <translation>Блок</translation>
    </message>
    <message>
        <source>Up	U</source>
        <translation>Вверх	U</translation>
    </message>
    <message>
        <source>Up Move</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Down	D</source>
        <translation>Вниз	D</translation>
    </message>
    <message>
        <source>Down Move</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Return	R</source>
        <translation>Возврат	R</translation>
    </message>
    <message>
        <source>Return To Original Body State</source>
        <translation>Вернуться в исходное положение</translation>
    </message>
    <message>
        <source>IF	I</source>
        <translation>Условие IF	I</translation>
    </message>
    <message>
        <source>If - Condition of opponent Move</source>
        <translation>IF - условие на действие противника</translation>
    </message>
    <message>
        <source>Next Body Part	PgDown</source>
        <translation>Следующая часть тела	PgDown</translation>
    </message>
    <message>
        <source>Put the next body part into the selected cell</source>
        <translation>Поставить следующую часть тела в выделенную клетку</translation>
    </message>
    <message>
        <source>Previous Body Part	PgUp</source>
        <translation>Предыдущая часть тела	PgUp</translation>
    </message>
    <message>
        <source>Put the previous body part into the selected cell</source>
        <translation>Поставить предыдущую часть тела в выделенную клетку</translation>
    </message>
    <message>
        <source>&amp;Host Network Game...</source>
        <translation>&amp;Открыть сетевую игру...</translation>
    </message>
    <message>
        <source>Let a player on another machine join your game as Player 2</source>
        <translation>Игрок с другой машины подключается к вашей игре как игрок 2</translation>
    </message>
    <message>
        <source>&amp;Join Network Game...</source>
        <translation>Под&amp;ключиться к сетевой игре...</translation>
    </message>
    <message>
        <source>Play Player 2 with your programs in a game hosted on another machine</source>
        <translation>Играть за игрока 2 своими программами в игре на другой машине</translation>
    </message>
    <message>
        <source>&amp;Watch Network Game...</source>
        <translation>Смот&amp;реть сетевую игру...</translation>
    </message>
    <message>
        <source>Watch a bout hosted on another machine</source>
        <translation>Смотреть бой, который идёт на другой машине</translation>
    </message>
    <message>
        <source>&amp;End Network Game</source>
        <translation>&amp;Выйти из сетевой игры</translation>
    </message>
    <message>
        <source>Leave the network game and play on your own</source>
        <translation>Выйти из сетевой игры и играть самому</translation>
    </message>
    <message>
        <source>A spectator only watches: the players start and stop the bout.</source>
        <translation>Зритель только смотрит: бой начинают и останавливают игроки.</translation>
    </message>
    <message>
        <source>A spectator only watches: nothing of the players&apos; programs changes here.</source>
        <translation>Зритель только смотрит: программы игроков здесь не меняются.</translation>
    </message>
    <message>
        <source>In a network game each player changes only their own programs, on their own machine.</source>
        <translation>В сетевой игре каждый игрок меняет только свои программы, на своей машине.</translation>
    </message>
    <message>
        <source>The game could not be hosted on port %1: %2.</source>
        <translation>Не удалось принять сетевую игру на порту %1: %2.</translation>
    </message>
    <message>
        <source>No network game is going on.</source>
        <translation>Сетевая игра не идёт.</translation>
    </message>
</context>
<context>
    <name>CNetCodesDialog</name>
    <message>
        <source>Network Game</source>
        <translation>Сетевая игра</translation>
    </message>
    <message>
        <source>This game is hosted on port %1. Tell the other player an address and the join code; spectators get the watch code.</source>
        <translation>Игра ждёт на порту %1. Сообщите другому игроку адрес и код для игрока; зрителям — код для зрителей.</translation>
    </message>
    <message>
        <source>Addresses:</source>
        <translation>Адреса:</translation>
    </message>
    <message>
        <source>Join code:</source>
        <translation>Код для игрока:</translation>
    </message>
    <message>
        <source>Watch code:</source>
        <translation>Код для зрителей:</translation>
    </message>
</context>
<context>
    <name>CNetGame</name>
    <message>
        <source>Player 2 has left; waiting for them to come back</source>
        <translation>Игрок 2 ушёл; ждём, когда он вернётся</translation>
    </message>
    <message>
        <source>Player 2 is back</source>
        <translation>Игрок 2 вернулся</translation>
    </message>
    <message>
        <source>The host has left the network game</source>
        <translation>Хозяин вышел из сетевой игры</translation>
    </message>
    <message>
        <source>The sets differed from the host&apos;s; fetched them whole again</source>
        <translation>Программы разошлись с программами хозяина; они получены заново целиком</translation>
    </message>
    <message>
        <source>Could not get into the network game at %1: %2</source>
        <translation>Не удалось войти в сетевую игру на %1: %2</translation>
    </message>
    <message>
        <source>The connection to %1 was lost; trying again (%2 of %3)</source>
        <translation>Связь с %1 потеряна; новая попытка (%2 из %3)</translation>
    </message>
    <message>
        <source>The host at %1 did not come back; End Network Game to play on alone</source>
        <translation>Хозяин на %1 не вернулся; «Выйти из сетевой игры» — играть дальше самому</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>нет ответа</translation>
    </message>
    <message>
        <source>The network game has ended; you play on your own.</source>
        <translation>Сетевая игра окончена; вы играете сами.</translation>
    </message>
    <message>
        <source>Tick %1</source>
        <translation>Такт %1</translation>
    </message>
    <message>
        <source>Hosting a network game on port %1: join code %2, watch code %3</source>
        <translation>Сетевая игра на порту %1: код для игрока %2, код для зрителей %3</translation>
    </message>
    <message>
        <source>Playing as Player 2 in the network game at %1</source>
        <translation>Вы играете за игрока 2 в сетевой игре на %1</translation>
    </message>
    <message>
        <source>Watching the network game at %1</source>
        <translation>Вы смотрите сетевую игру на %1</translation>
    </message>
</context>
<context>
    <name>CPlayersFiles</name>
    <message>
        <source>Player %1&apos;s programs</source>
        <translation>Программы игрока %1</translation>
    </message>
    <message>
        <source>%1 could not be saved to %2: %3.</source>
        <translation>%1 не удалось сохранить в %2: %3.</translation>
    </message>
    <message>
        <source>Could not open %1: %2.
</source>
        <translation>Не удалось открыть %1: %2.
</translation>
    </message>
    <message>
        <source>It is not a file and was left as it is.</source>
        <translation>Это не файл; он оставлен как есть.</translation>
    </message>
    <message>
        <source>The file was kept as %1.</source>
        <translation>Файл сохранен под именем %1.</translation>
    </message>
    <message>
        <source>no free name</source>
        <translation>нет свободного имени</translation>
    </message>
    <message>
        <source>It could not be moved aside (%1) and was left as it is.</source>
        <translation>Его не удалось переименовать (%1), он оставлен как есть.</translation>
    </message>
    <message>
        <source>%1 no longer exists and was removed from the recent files.</source>
        <translation>%1 больше не существует и удалён из списка последних файлов.</translation>
    </message>
    <message>
        <source>Could not open %1: %2.
%3 were left as they were.</source>
        <translation>Не удалось открыть %1: %2.
%3 остались без изменений.</translation>
    </message>
    <message>
        <source>Close anyway and lose the changes?</source>
        <translation>Все равно закрыть и потерять изменения?</translation>
    </message>
</context>
<context>
    <name>CTimeline</name>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Play the bout from the tick shown</source>
        <translation>Воспроизвести бой с показанного такта</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Ticks of the bout: click or drag, or Left/Right/Home/End</source>
        <translation>Такты боя: щёлкните или перетащите, или нажмите Влево/Вправо/Home/End</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Шкала времени</translation>
    </message>
</context>
<context>
    <name>CTimelineSlider</name>
    <message>
        <source>Timeline</source>
        <translation>Шкала времени</translation>
    </message>
</context>
<context>
    <name>CTournamentDialog</name>
    <message>
        <source>Tournament: %1</source>
        <translation>Турнир: %1</translation>
    </message>
    <message>
        <source>Gathering the programs...</source>
        <translation>Сбор программ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>program</source>
        <translation>программа</translation>
    </message>
    <message>
        <source>bouts</source>
        <translation>бои</translation>
    </message>
    <message>
        <source>wins</source>
        <translation>победы</translation>
    </message>
    <message>
        <source>draws</source>
        <translation>ничьи</translation>
    </message>
    <message>
        <source>losses</source>
        <translation>поражения</translation>
    </message>
    <message>
        <source>points</source>
        <translation>очки</translation>
    </message>
    <message>
        <source>hits for</source>
        <translation>нанесено ударов</translation>
    </message>
    <message>
        <source>hits against</source>
        <translation>пропущено ударов</translation>
    </message>
    <message>
        <source>player 1</source>
        <translation>игрок 1</translation>
    </message>
    <message>
        <source>player 2</source>
        <translation>игрок 2</translation>
    </message>
    <message>
        <source>ticks</source>
        <translation>такты</translation>
    </message>
    <message>
        <source>hits 1</source>
        <translation>удары 1</translation>
    </message>
    <message>
        <source>hits 2</source>
        <translation>удары 2</translation>
    </message>
    <message>
        <source>winner</source>
        <translation>победитель</translation>
    </message>
    <message>
        <source>Standings</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Bouts</source>
        <translation>Бои</translation>
    </message>
    <message>
        <source>%1 holds fewer than two program files that load.</source>
        <translation>В %1 меньше двух файлов программ, которые удается загрузить.</translation>
    </message>
    <message>
        <source>%1 of %2 bouts played</source>
        <translation>Сыграно боев: %1 из %2</translation>
    </message>
    <message>
        <source>%1 bouts between %2 programs.</source>
        <translation>Боев: %1, программ: %2.</translation>
    </message>
    <message>
        <source>Cancelled after %1 bouts.</source>
        <translation>Отменено после %1 боев.</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Отмена...</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Left out, as they do not load whole: %1.</source>
        <translation>Не вошли, так как не загружаются целиком: %1.</translation>
    </message>
</context>
<context>
    <name>CellMeaning</name>
    <message>
        <source>attack</source>
        <translation>удар</translation>
    </message>
    <message>
        <source>back</source>
        <translation>назад</translation>
    </message>
    <message>
        <source>block</source>
        <translation>блок</translation>
    </message>
    <message>
        <source>up</source>
        <translation>вверх</translation>
    </message>
    <message>
        <source>down</source>
        <translation>вниз</translation>
    </message>
    <message>
        <source>return</source>
        <translation>возврат</translation>
    </message>
    <message>
        <source>IF</source>
        <translation>IF</translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is attacking</source>
        <translation>IF у противника %1 в ударе</translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is drawn back</source>
        <translation>IF у противника %1 отведена назад</translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is blocking</source>
        <translation>IF у противника %1 в блоке</translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is up</source>
        <translation>IF у противника %1 поднята</translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is down</source>
        <translation>IF у противника %1 опущена</translation>
    </message>
    <message>
        <source>IF the opponent&apos;s %1 is in its original state</source>
        <translation>IF у противника %1 в исходном положении</translation>
    </message>
    <message>
        <source>Program %1, cell %2: %3</source>
        <translation>Программа %1, клетка %2: %3</translation>
    </message>
</context>
<context>
    <name>FileTexts</name>
    <message>
        <source>cut short after %1 of %2 programs</source>
        <translation>обрывается после %1 из %2 программ</translation>
    </message>
    <message>
        <source>cut short before the program count</source>
        <translation>обрывается до числа программ</translation>
    </message>
    <message>
        <source>not a program file (empty)</source>
        <translation>не файл программ (пустой)</translation>
    </message>
    <message>
        <source>not a program file (first byte %1, expected %2)</source>
        <translation>не файл программ (первый байт %1, ожидался %2)</translation>
    </message>
    <message>
        <source>cannot open (%1)</source>
        <translation>не открывается (%1)</translation>
    </message>
    <message>
        <source>read error after %1 of %2 programs (%3)</source>
        <translation>ошибка чтения после %1 из %2 программ (%3)</translation>
    </message>
    <message>
        <source>read error (%1)</source>
        <translation>ошибка чтения (%1)</translation>
    </message>
    <message>
        <source>close failed (%1)</source>
        <translation>ошибка при закрытии (%1)</translation>
    </message>
    <message>
        <source>too large for a program file (more than 65535 programs, descendants or cells)</source>
        <translation>слишком велик для файла программ (больше 65535 программ, потомков или клеток)</translation>
    </message>
    <message>
        <source>cannot write (%1)</source>
        <translation>не записывается (%1)</translation>
    </message>
    <message>
        <source>cannot create (%1)</source>
        <translation>не создаётся (%1)</translation>
    </message>
    <message>
        <source>write failed (%1)</source>
        <translation>ошибка записи (%1)</translation>
    </message>
    <message>
        <source>cannot replace (%1)</source>
        <translation>не заменяется (%1)</translation>
    </message>
    <message>
        <source>cannot read folder (%1)</source>
        <translation>папка не читается (%1)</translation>
    </message>
    <message>
        <source>holds no .prg file</source>
        <translation>в ней нет файлов .prg</translation>
    </message>
</context>
</TS>
