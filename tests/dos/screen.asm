; SCREEN.COM: writes the text screen to standard output as it stands: the
; 80 x 25 cells of page 0 at B800:0000, each a character and its attribute,
; then the cursor of page 0, its column and its row. Errorlevel 1 when a
; write fails.
        cpu 8086
        org 100h

CELLS equ 80 * 25
BIOS_DATA equ 40h
CURSOR equ 50h                      ; column, row of page 0

start:
        mov bx, 1
        mov ax, 0B800h
        xor dx, dx
        mov cx, 2 * CELLS
        call write
        jc .failed
        mov ax, BIOS_DATA
        mov dx, CURSOR
        mov cx, 2
        call write
        jc .failed
        mov ax, 4C00h
        int 21h
.failed:
        mov ax, 4C01h
        int 21h

; Writes CX bytes from AX:DX to handle BX. Carry when not all were written.
write:
        push ds
        mov ds, ax
        mov ah, 40h
        int 21h
        pop ds
        jc .done
        cmp ax, cx
        je .done
        stc
.done:
        ret
