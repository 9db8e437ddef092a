; PAGE.COM N: shows text page N (a digit) of the screen, through the BIOS,
; as a program that draws on another page than 0 leaves it.
        cpu 8086
        org 100h

start:
        mov si, 81h
.skip:
        lodsb
        cmp al, ' '
        je .skip
        sub al, '0'
        mov ah, 05h
        int 10h
        mov ax, 4C00h
        int 21h
