; RUN.COM PROGRAM TAILFILE: runs PROGRAM with the bytes of TAILFILE (at most
; 127) as its command tail, byte for byte, as DOS would hand over a tail
; that its own shell cannot be made to give (none at all before a switch,
; blanks alone), or as a caller of EXEC may (127 characters, no room left
; for the CR). Its errorlevel is the program's; 255 when it cannot run.
        cpu 8086
        org 100h

start:
        mov ah, 4Ah                 ; keep 64 KB, so that EXEC has room
        mov bx, 1000h
        int 21h
        jc .failed
        mov si, 81h
        call word_at                ; the program's name
        mov [program], dx
        call word_at                ; the tail's file
        mov ax, 3D00h
        int 21h
        jc .failed
        mov bx, ax
        mov ah, 3Fh
        mov cx, 127
        mov dx, tail + 1
        int 21h
        jc .failed
        mov [tail], al
        mov di, tail + 1
        add di, ax
        mov byte [di], 13
        mov ah, 3Eh
        int 21h
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov [stack], sp
        mov ax, 4B00h
        mov dx, [program]
        mov bx, block
        int 21h
        cli                         ; DOS 2 kept no registers over EXEC
        mov bx, cs
        mov ss, bx
        mov sp, [cs:stack]
        sti
        push cs
        pop ds
        jc .failed
        mov ah, 4Dh
        int 21h
        mov ah, 4Ch
        int 21h
.failed:
        mov ax, 4CFFh
        int 21h

; The next word of our own tail from SI on, ended with a NUL where it lies:
; DX its start, SI past it.
word_at:
        cmp byte [si], ' '
        jne .start
        inc si
        jmp word_at
.start:
        mov dx, si
.scan:
        lodsb
        cmp al, ' '
        je .end
        cmp al, 13
        jne .scan
.end:
        mov byte [si - 1], 0
        ret

stack:   dw 0
program: dw 0
block:   dw 0                       ; the environment: ours
         dw tail, 0
         dw fcb, 0
         dw fcb, 0
fcb:     times 37 db 0
tail:    times 129 db 0
