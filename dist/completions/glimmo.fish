# fish completion for glimmo: its options, the values of --type and --copy, and file names
# for -o.

complete -c glimmo -f
complete -c glimmo -l full -d 'The whole screen (the primary monitor)'
complete -c glimmo -l screen -d 'The whole desktop (every monitor)'
complete -c glimmo -l active -d 'The active window'
complete -c glimmo -l region -x -d 'A rectangle of the desktop: X,Y,W,H'
complete -c glimmo -l pick -d 'Click a window on the frozen screen'
complete -c glimmo -l delay -x -d 'Wait this many milliseconds first'
complete -c glimmo -l cursor -d 'Draw the mouse cursor too'
complete -c glimmo -s o -r -F -d 'Save to a file, - for standard output'
complete -c glimmo -l type -x -d 'The file type' -a '1\t"black and white bitmap" 2\t"16-colour bitmap"
    3\t"256-colour bitmap" 4\t"full-colour bitmap" 5\tJPEG 6\t"256-colour PNG" 7\t"full-colour PNG"'
complete -c glimmo -l copy -x -d 'Copy to the clipboard at this depth' -a '1 4 8 24'
complete -c glimmo -s h -l help -d 'Show the usage'
complete -c glimmo -l version -d 'Show the version'
